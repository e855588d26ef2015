#pragma once

#include <QColor>
#include <QQueue>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace welmora {

// The floating message bar of a page: it stands over the bottom of its parent, above the page's bottom
// bar, and shows one message at a time for its number of seconds. Messages queue; a new one never
// removes the one on screen. A message equal to the last one waiting (or, with none waiting, to the one
// on screen) is not queued again: the one on screen starts its time anew instead. A message may carry one
// button ("撤销"): pressing it runs its action and ends the message at once; the bar then takes clicks
// only on that button's message.
class Toast : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultSeconds = 2;

    explicit Toast(QWidget* parent);

    // `background` invalid: the default dark bar.
    void showMessage(const QString& text, int seconds = kDefaultSeconds, const QColor& background = QColor());
    // A message with a button; `action` runs at most once, only while the message is on screen.
    void showAction(const QString& text, const QString& actionText, int seconds,
                    std::function<void()> action);
    // Page scale s and the height the bar keeps free below itself (the page's bottom bar).
    void setPlacement(double s, int bottomReserved);

    QString currentText() const;
    QColor currentBackground() const { return m_current.background; }
    int currentSeconds() const { return m_current.seconds; }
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
        int seconds = kDefaultSeconds;
        QColor background;
        QString actionText;
        std::function<void()> action;
    };

    void enqueue(Message message);
    void showNext();
    void onActionClicked();
    void reposition();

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
