#include "main_window_watch.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace welmora {

namespace {

// The X11 protocol's DestroyNotify: byte 0 is the event code (the top bit marks sent events), the
// destroyed window's id is the 32-bit value at byte 8.
constexpr std::uint8_t kXDestroyNotify = 17;

} // namespace

MainWindowWatch::MainWindowWatch(QWidget* window) : m_window(window)
{
    if (window && window->isWindow())
        m_id = window->internalWinId();
}

bool MainWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_id || !message)
        return false;
    if (eventType == "xcb_generic_event_t") {
        const auto* bytes = static_cast<const std::uint8_t*>(message);
        if ((bytes[0] & 0x7f) == kXDestroyNotify) {
            std::uint32_t destroyed = 0;
            std::memcpy(&destroyed, bytes + 8, sizeof destroyed);
            onDestroyed(static_cast<WId>(destroyed));
        }
    }
#ifdef Q_OS_WIN
    else if (eventType == "windows_generic_MSG") {
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_DESTROY)
            onDestroyed(reinterpret_cast<WId>(msg->hwnd));
    }
#endif
    return false;
}

void MainWindowWatch::onDestroyed(WId id)
{
    // Only the window as it is now: Qt replaces a native window when some window flags change, and a
    // window closed by the user is already on its way out.
    if (m_gone || id != m_id || !m_window || m_window->internalWinId() != id)
        return;
    m_gone = true;
    std::fprintf(stderr, "[窗口] 主窗口已被关闭，程序结束\n");
    QCoreApplication::quit();
}

} // namespace welmora
