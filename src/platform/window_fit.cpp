#include "platform/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSizeF>
#include <QWidget>
#include <cmath>

namespace welmora {

namespace {

// A title bar and thin borders, until the window manager has framed the window.
constexpr double kFrameWidthEstimate = 16;
constexpr double kFrameHeightEstimate = 40;

ScreenArea areaOf(const QScreen* screen)
{
    const QRect area = screen->availableGeometry();
    return {double(area.x()), double(area.y()), double(area.width()), double(area.height())};
}

} // namespace

std::vector<ScreenArea> availableScreenAreas(const QWidget* near)
{
    std::vector<ScreenArea> areas;
    const QScreen* first =
        near && near->window() ? near->window()->screen() : QGuiApplication::primaryScreen();
    if (first)
        areas.push_back(areaOf(first));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != first)
            areas.push_back(areaOf(screen));
    }
    return areas;
}

QSizeF windowFrameExtent(const QWidget* window)
{
    const QSize frame = window->frameGeometry().size() - window->size();
    if (window->isVisible() && window->testAttribute(Qt::WA_WState_Created) && frame.height() > 0)
        return QSizeF(frame);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QSizeF(0, 0); // no window manager
    return QSizeF(kFrameWidthEstimate, kFrameHeightEstimate);
}

void fitWindowWithinScreen(QWidget* window, const QWidget* near)
{
    WindowPlacement wanted;
    wanted.width = window->width();
    wanted.height = window->height();
    wanted.hasPosition = window->isVisible();
    wanted.left = window->frameGeometry().x();
    wanted.top = window->frameGeometry().y();
    const QSizeF frame = windowFrameExtent(window);
    const WindowPlacement fitted =
        fitPlacement(wanted, availableScreenAreas(near ? near : window), frame.width(), frame.height());
    const QSize size(int(std::lround(fitted.width)), int(std::lround(fitted.height)));
    window->setMinimumSize(window->minimumSize().boundedTo(size));
    if (size != window->size())
        window->resize(size);
    window->move(int(std::lround(fitted.left)), int(std::lround(fitted.top)));
}

} // namespace welmora
