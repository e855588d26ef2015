#include "toast.h"

#include "ui_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <utility>

namespace welmora {

namespace {

// The centred bar: its widest and narrowest width, the room it leaves at the sides and below it.
constexpr int kCentredMaxWidth = 560;
constexpr int kCentredMinWidth = 120;
constexpr int kCentredSideRoom = 16;
constexpr int kCentredBottomRoom = 24;

} // namespace

Toast::Toast(QWidget* parent, Placement placement)
    : QWidget(parent), m_placement(placement), m_label(new QLabel(this)), m_action(new QPushButton(this)),
      m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_StyledBackground);
    m_label->setWordWrap(true);
    if (m_placement == Placement::Centred)
        m_label->setAlignment(Qt::AlignCenter);
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setFlat(true);
    m_action->hide();
    connect(m_action, &QPushButton::clicked, this, &Toast::onActionClicked);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_label, 1);
    row->addWidget(m_action, 0, Qt::AlignVCenter);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_showing = false;
        hide();
        showNext();
    });
    parent->installEventFilter(this);
    hide();
}

int Toast::secondsFor(Severity severity)
{
    switch (severity) {
    case Severity::Info:
    case Severity::Warning:
        return 2;
    case Severity::Error:
    case Severity::Notice:
        return 3;
    case Severity::Success:
        return 4;
    }
    return 2;
}

QColor Toast::backgroundFor(Severity severity, Placement placement)
{
    switch (severity) {
    case Severity::Warning:
    case Severity::Error:
        return palette::kAlertRed;
    case Severity::Info:
    case Severity::Success:
    case Severity::Notice:
        break;
    }
    return placement == Placement::Centred ? palette::kCentredToastBackground : palette::kToastBackground;
}

int Toast::currentSeconds() const
{
    return m_current.actionText.isEmpty() ? secondsFor(m_current.severity) : kActionSeconds;
}

void Toast::showMessage(const UserMessage& message)
{
    const QString text = QString::fromStdString(message.text);
    if (m_placement == Placement::Centred) {
        // A new message replaces the one on screen.
        m_queue.clear();
        m_timer->stop();
        m_showing = false;
        enqueue({text, message.severity, {}, {}});
        return;
    }
    // The same message again right behind itself is shown once more, not queued once more: a button
    // pressed a thousand times would otherwise keep the bar busy for hours and the queue growing.
    const auto same = [&](const Message& m) {
        return m.actionText.isEmpty() && m.text == text && m.severity == message.severity;
    };
    if (!m_queue.isEmpty() && same(m_queue.last()))
        return;
    if (m_queue.isEmpty() && m_showing && same(m_current)) {
        m_timer->start(secondsFor(message.severity) * 1000);
        return;
    }
    enqueue({text, message.severity, {}, {}});
}

void Toast::showAction(const UserMessage& message, const QString& actionText, std::function<void()> action)
{
    // Never merged with another message: each carries its own action.
    enqueue({QString::fromStdString(message.text), message.severity, actionText, std::move(action)});
}

void Toast::enqueue(Message message)
{
    m_queue.enqueue(std::move(message));
    if (!m_showing)
        showNext();
}

void Toast::onActionClicked()
{
    if (!m_showing || !m_current.action)
        return;
    const std::function<void()> action = std::exchange(m_current.action, {});
    m_timer->stop();
    m_showing = false;
    hide();
    action();
    showNext();
}

void Toast::setPlacement(double s, int bottomReserved)
{
    m_scale = s;
    m_bottomReserved = bottomReserved;
    if (m_showing)
        reposition();
}

QString Toast::currentText() const
{
    return m_showing ? m_current.text : QString();
}

bool Toast::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize && m_showing)
        reposition();
    return QWidget::eventFilter(watched, event);
}

QString Toast::styleSheetFor(const Message& message) const
{
    const QString bg = css(backgroundFor(message.severity, m_placement));
    const QString text = css(palette::kWhite);
    const QString action = css(palette::kToastAction);
    if (m_placement == Placement::Centred)
        return QStringLiteral("welmora--Toast { background: %1; border-radius: 6px; }"
                              "QLabel { color: %2; background: transparent; }"
                              "QPushButton { color: %3; background: transparent; border: none;"
                              " font-weight: 700; padding: 0 6px; }")
            .arg(bg, text, action);
    return QStringLiteral("welmora--Toast { background: %1; border-radius: %2px; }"
                          "QLabel { color: %5; background: transparent; font-size: %3px; }"
                          "QPushButton { color: %6; background: transparent; border: none;"
                          " font-size: %3px; font-weight: 700; padding: 0 %4px; }")
        .arg(bg)
        .arg(px(6 * m_scale))
        .arg(textPx(sizes::kBodyText, m_scale))
        .arg(px(6 * m_scale))
        .arg(text, action);
}

void Toast::showNext()
{
    if (m_queue.isEmpty())
        return;
    m_current = m_queue.dequeue();
    m_showing = true;
    setStyleSheet(styleSheetFor(m_current));
    m_label->setText(m_current.text);
    const bool withAction = !m_current.actionText.isEmpty();
    m_action->setText(m_current.actionText);
    m_action->setVisible(withAction);
    // Clicks pass through the bar to the page, except on a bar with a button.
    setAttribute(Qt::WA_TransparentForMouseEvents, !withAction);
    reposition();
    show();
    raise();
    m_timer->start(currentSeconds() * 1000);
}

void Toast::reposition()
{
    auto* host = parentWidget();
    if (!host)
        return;
    if (m_placement == Placement::Centred) {
        layout()->setContentsMargins(16, 10, 16, 10);
        const int width =
            std::min(kCentredMaxWidth, std::max(kCentredMinWidth, host->width() - 2 * kCentredSideRoom));
        const int height =
            layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
        setGeometry((host->width() - width) / 2, host->height() - height - kCentredBottomRoom, width, height);
        return;
    }
    const int side = px(12 * m_scale);
    const int width = std::max(0, host->width() - 2 * side);
    layout()->setContentsMargins(px(16 * m_scale), px(12 * m_scale), px(16 * m_scale), px(12 * m_scale));
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    const int bottom = m_bottomReserved + px(12 * m_scale);
    setGeometry(side, host->height() - bottom - height, width, height);
}

} // namespace welmora
