/*
 * Keeps input from a page in two ways while leaving it visible: a transparent sibling widget laid
 * over it takes what is aimed at that spot, and an application-wide event filter drops key, mouse
 * and wheel events that still reach the page or its children. setBlocking switches both together,
 * driven by the service's signal. A page widget that had the focus is remembered and gets it back
 * when the block ends.
 */
#include "modal_block_overlay.h"

#include "services/modal_window_service.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace welmora {

namespace {

// Takes every pointer event and does nothing with it; paints nothing.
class InputShield : public QWidget
{
public:
    explicit InputShield(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            // Accepting matters as well as returning true: an ignored mouse or key event would be
            // passed on to the parent widget.
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }
    bool focusNextPrevChild(bool) override { return true; } // Tab cannot move focus into the page
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

ModalBlockOverlay::ModalBlockOverlay(QWidget* page, ModalWindowService* service, QWidget* parent)
    : QWidget(parent), m_page(page), m_shield(new InputShield(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    m_shield->hide();
    if (service) {
        connect(service, &ModalWindowService::mainBlockedChanged, this, &ModalBlockOverlay::setBlocking);
        // A block may already be in force before the connection exists, so the state is read once
        // here.
        setBlocking(service->mainBlocked());
    }
}

void ModalBlockOverlay::setBlocking(bool blocking)
{
    // A repeated true would find the shield focused instead of a page widget and so forget where
    // the focus has to return.
    if (blocking == m_blocking)
        return;
    m_blocking = blocking;
    if (blocking) {
        m_focusBeforeBlock = QApplication::focusWidget();
        if (m_focusBeforeBlock && !isInsidePage(m_focusBeforeBlock))
            m_focusBeforeBlock = nullptr;
        m_shield->setGeometry(rect());
        m_shield->raise();
        m_shield->show();
        m_shield->setFocus(Qt::OtherFocusReason);
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        m_shield->hide();
        if (m_focusBeforeBlock)
            m_focusBeforeBlock->setFocus(Qt::OtherFocusReason);
        m_focusBeforeBlock = nullptr;
    }
}

void ModalBlockOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The shield is not in the layout, so it has to follow the size by hand.
    m_shield->setGeometry(rect());
}

bool ModalBlockOverlay::isInsidePage(QObject* object) const
{
    for (QObject* o = object; o; o = o->parent()) {
        if (o == m_page)
            return true;
    }
    return false;
}

bool ModalBlockOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the events of the whole application; those of the shield itself and of
    // windows outside the page must pass.
    if (!m_blocking || !isInsidePage(watched))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::FocusIn:
        // Focus that reaches the page (a click elsewhere, a programmatic call) goes back to the shield.
        QMetaObject::invokeMethod(
            m_shield,
            [shield = QPointer<QWidget>(m_shield)] {
                // This runs later from the event loop, when the block may have ended or the shield
                // may be gone.
                if (shield && shield->isVisible())
                    shield->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

} // namespace welmora
