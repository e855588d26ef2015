#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace welmora {

// Shows where the keyboard focus is on controls whose style sheets paint no focus of their own (the red
// buttons, flat tool buttons, tick boxes, switches): a 2 px indigo ring 3 px outside the control, drawn
// on top of the window and clipped to the part of the window where the control can be seen. As on other
// desktops it shows after focus moved by keyboard (Tab, Shift+Tab, a shortcut) and hides after a click;
// text fields keep their own focus border and get no ring.
class FocusRing : public QObject
{
    Q_OBJECT

public:
    // One ring for the whole application; installing twice keeps the first.
    static FocusRing* install();
    static FocusRing* instance();

    // The ring of `window`, or nullptr when it has none yet.
    QWidget* ringOf(const QWidget* window) const;
    // The control the ring is around now; nullptr when no ring shows.
    QWidget* target() const { return m_target; }

    static constexpr int kGap = 3;
    static constexpr int kWidth = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusRing(QObject* parent);
    void follow(QWidget* widget, bool keyboard);
    void place();
    void watchChain(QWidget* widget, bool watch);
    static bool wantsRing(const QWidget* widget);

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;
    bool m_keyboard = false;
};

} // namespace welmora
