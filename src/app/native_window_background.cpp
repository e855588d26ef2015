#include "native_window_background.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#if defined(WELMORA_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace welmora {

void applyNativeWindowBackground(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
#if defined(WELMORA_HAVE_XCB)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    // The pixel is the colour itself on the true-colour visuals of today's X servers; elsewhere the
    // window keeps Qt's setting.
    if (!screen || screen->root_depth != 24)
        return;
    const QColor colour = window->palette().color(QPalette::Window);
    const quint32 pixel = colour.rgb() & 0xFFFFFF;
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window->winId()), XCB_CW_BACK_PIXEL,
                                 &pixel);
    xcb_flush(connection);
#endif
}

} // namespace welmora
