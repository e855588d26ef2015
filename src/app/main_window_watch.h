#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace welmora {

// Ends the program when the main window's native window is destroyed behind Qt's back (a window manager
// or a tool destroying it instead of asking it to close): without it, the process would run on with no
// window. Watches the X11 DestroyNotify and the Windows WM_DESTROY of that one window.
class MainWindowWatch : public QAbstractNativeEventFilter
{
public:
    // Call after the window is shown (it then has its native window).
    explicit MainWindowWatch(QWidget* window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Whether the watched window's native window was reported destroyed.
    bool windowGone() const { return m_gone; }

private:
    void onDestroyed(WId id);

    QPointer<QWidget> m_window;
    WId m_id = 0;
    bool m_gone = false;
};

} // namespace welmora
