#include "focus_ring.h"

#include "ui_style.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace welmora {

namespace {

FocusRing* g_instance = nullptr;

// The ring itself: a child of the window, above everything, deaf to the mouse.
class RingWidget : public QWidget
{
public:
    explicit RingWidget(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette::kIndigo, FocusRing::kWidth)); // clear on red, white and grey alike
        p.setBrush(Qt::NoBrush);
        const double half = FocusRing::kWidth / 2.0;
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 6, 6);
    }
};

} // namespace

FocusRing::FocusRing(QObject* parent) : QObject(parent) {}

FocusRing* FocusRing::install()
{
    if (!g_instance && qApp) {
        g_instance = new FocusRing(qApp);
        qApp->installEventFilter(g_instance);
    }
    return g_instance;
}

FocusRing* FocusRing::instance()
{
    return g_instance;
}

QWidget* FocusRing::ringOf(const QWidget* window) const
{
    return m_ring && m_ring->parentWidget() == window ? m_ring.data() : nullptr;
}

bool FocusRing::wantsRing(const QWidget* widget)
{
    if (!widget || widget->isWindow())
        return false;
    // Text fields show their focus with their own border and caret.
    return !(qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
             qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
             (qobject_cast<const QComboBox*>(widget) && static_cast<const QComboBox*>(widget)->isEditable()));
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                reason == Qt::ShortcutFocusReason)
                m_keyboard = true;
            else if (reason == Qt::MouseFocusReason)
                m_keyboard = false;
            follow(static_cast<QWidget*>(watched), m_keyboard);
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_target)
            follow(nullptr, false);
        break;
    case QEvent::MouseButtonPress:
        // A click ends keyboard navigation, even on a control that takes no focus.
        if (m_keyboard && watched->isWidgetType()) {
            m_keyboard = false;
            follow(nullptr, false);
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        if (m_target && watched != m_ring && watched->isWidgetType() &&
            (watched == m_target || static_cast<QWidget*>(watched)->isAncestorOf(m_target)))
            place();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::follow(QWidget* widget, bool keyboard)
{
    m_target = keyboard && wantsRing(widget) ? widget : nullptr;
    place();
}

void FocusRing::place()
{
    QWidget* target = m_target;
    if (!target || !target->isVisible()) {
        if (m_ring)
            m_ring->hide();
        return;
    }
    QWidget* window = target->window();
    if (!m_ring || m_ring->parentWidget() != window) {
        delete m_ring.data();
        m_ring = new RingWidget(window);
    }
    const int grow = kGap + kWidth;
    const QRect around =
        QRect(target->mapTo(window, QPoint(0, 0)), target->size()).adjusted(-grow, -grow, grow, grow);
    // Only where the control can be seen: inside every ancestor (a scrolled area cuts the ring off at
    // its edge instead of letting it float over the bars around it).
    QRect visible = window->rect();
    for (QWidget* w = target->parentWidget(); w && w != window; w = w->parentWidget())
        visible &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    const QRect shown = around & visible;
    if (shown.isEmpty()) {
        m_ring->hide();
        return;
    }
    m_ring->setGeometry(around);
    m_ring->setMask(QRegion(shown.translated(-around.topLeft())));
    m_ring->show();
    m_ring->raise();
    m_ring->update();
}

} // namespace welmora
