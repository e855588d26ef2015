#pragma once

#include "core/base/user_message.h"

#include <QColor>
#include <QQueue>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace welmora {

// The floating message bar of a page, the one place that turns a message's severity into how long it
// stays and on which colour. Placed above the page's bottom bar it shows one message at a time: messages
// queue and a new one never removes the one on screen. A message equal to the last one waiting (or, with
// none waiting, to the one on screen) is not queued again: the one on screen starts its time anew
// instead. A message may carry one button ("撤销"): pressing it runs its action and ends the message at
// once; the bar then takes clicks only on that button's message. Centred (the pages over the login), a
// new message replaces the one on screen.
class Toast : public QWidget
{
    Q_OBJECT

public:
    enum class Placement
    {
        // Across the page above its bottom bar, sized with the page's scale.
        AboveBottomBar,
        // Centred near the page's bottom, at most 560 px wide, in the page's own font.
        Centred,
    };

    // A message with a button stays this long whatever its severity.
    static constexpr int kActionSeconds = 6;

    explicit Toast(QWidget* parent, Placement placement = Placement::AboveBottomBar);

    // How long a message of this severity stays on screen, and the colour of its bar.
    static int secondsFor(Severity severity);
    static QColor backgroundFor(Severity severity, Placement placement = Placement::AboveBottomBar);

    void showMessage(const UserMessage& message);
    // A message with a button; `action` runs at most once, only while the message is on screen.
    void showAction(const UserMessage& message, const QString& actionText, std::function<void()> action);
    // Page scale s and the height the bar keeps free below itself (the page's bottom bar).
    void setPlacement(double s, int bottomReserved);

    QString currentText() const;
    Severity currentSeverity() const { return m_current.severity; }
    // The colour of the message on screen (none while nothing is shown) and its time.
    QColor currentBackground() const
    {
        return m_showing ? backgroundFor(m_current.severity, m_placement) : QColor();
    }
    int currentSeconds() const;
    int queuedCount() const { return static_cast<int>(m_queue.size()); }
    bool isShowing() const { return m_showing; }
    // The button of the message on screen; hidden when that message has none.
    QPushButton* actionButton() const { return m_action; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Message
    {
        QString text;
        Severity severity = Severity::Info;
        QString actionText;
        std::function<void()> action;
    };

    void enqueue(Message message);
    void showNext();
    void onActionClicked();
    void reposition();
    QString styleSheetFor(const Message& message) const;

    Placement m_placement;
    QLabel* m_label;
    QPushButton* m_action;
    QTimer* m_timer;
    QQueue<Message> m_queue;
    Message m_current;
    bool m_showing = false;
    double m_scale = 1.0;
    int m_bottomReserved = 0;
};

} // namespace welmora
