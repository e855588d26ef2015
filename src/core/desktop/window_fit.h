#pragma once

#include "core/desktop/window_bounds.h"

#include <vector>

namespace welmora {

// The part of a screen a window may take (the screen less the task bar and docks), in logical pixels.
struct ScreenArea
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// A window placed and sized within the screens: on the area it overlaps most (the first area, the
// primary screen's, when it overlaps none or has no position), no larger than that area less its frame
// (`frameWidth` and `frameHeight` are what the window manager adds around the contents), and moved only
// as far as it must to lie whole inside; a window without a position is centred on the area. `left` and
// `top` are the frame's corner, `width` and `height` the contents' size. Without areas it is as wanted.
WindowPlacement fitPlacement(const WindowPlacement& wanted, const std::vector<ScreenArea>& areas,
                             double frameWidth, double frameHeight);

} // namespace welmora
