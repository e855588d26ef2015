#include "host_window_hook.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace welmora {

HostWindowHook::HostWindowHook(const WelmoraHostCallbacks* host, QObject* parent)
    : QObject(parent), m_host(host)
{}

void HostWindowHook::notify(QWindow* window)
{
    if (!m_host || m_host->version < 1 || !m_host->windowCreated || !window)
        return;
    m_host->windowCreated(reinterpret_cast<void*>(window->winId()), m_host->userData);
}

bool HostWindowHook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* window = qobject_cast<QWindow*>(watched);
            window && !window->parent() && !m_seen.contains(window)) {
            m_seen.insert(window);
            connect(window, &QObject::destroyed, this, [this, window] { m_seen.remove(window); });
            notify(window);
        }
    } else if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange) {
        // System colours changed: the title bars follow the new light or dark setting.
        if (auto* window = qobject_cast<QWindow*>(watched); window && m_seen.contains(window))
            notify(window);
        else if (watched == qApp)
            for (QWindow* w : QGuiApplication::topLevelWindows())
                if (m_seen.contains(w))
                    notify(w);
    }
    return false;
}

} // namespace welmora
