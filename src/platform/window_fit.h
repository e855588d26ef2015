#pragma once

#include "core/desktop/window_fit.h"

#include <vector>

class QSizeF;
class QWidget;

namespace welmora {

// The available areas of the screens (less task bars and docks), the one `near` is on first (the primary
// screen's without it), in logical pixels.
std::vector<ScreenArea> availableScreenAreas(const QWidget* near = nullptr);

// What the window manager adds around a window's contents: the window's own frame once it has one, else
// a title bar's estimate.
QSizeF windowFrameExtent(const QWidget* window);

// Sizes a top-level window (a dialog, a child window) to fit the available area of the screen it is on
// (or `near`'s) and moves it inside, centred when it has not been shown yet (fitPlacement).
void fitWindowWithinScreen(QWidget* window, const QWidget* near = nullptr);

} // namespace welmora
