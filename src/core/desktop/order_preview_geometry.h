#pragma once

#include <optional>
#include <vector>

namespace welmora {

// Where the order preview window opens: on the display under the mouse cursor, as large as that
// display allows up to 790 × 900, centred in its visible area. Pure, so that every display arrangement
// can be tested without one.

struct PixelPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelSize
{
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// One display as the platform reports it; the visible area leaves out task bars and docks.
struct DisplayArea
{
    PixelSize size;
    std::optional<PixelPoint> visiblePosition;
    std::optional<PixelSize> visibleSize;
    bool primary = false;
};

struct OrderPreviewPlacement
{
    PixelSize size;
    PixelSize minimum;
    PixelSize maximum;
    // Top-left of the window; none: centre it on the screen.
    std::optional<PixelPoint> position;
    bool operator==(const OrderPreviewPlacement&) const = default;
};

// Width S.width − 24 within 1 … 790, height S.height − 32 within 1 … 900.
PixelSize calculateOrderPreviewWindowSize(PixelSize screen);

// The first display whose visible area holds the cursor (left and top inclusive), else the primary one
// (the first one when none says it is primary);
// none when there is no display at all.
std::optional<DisplayArea> displayUnderCursor(const std::vector<DisplayArea>& displays, PixelPoint cursor);

// Size, limits and position on that display: minimum min(W, 640 × 520), maximum the display's size.
OrderPreviewPlacement planOrderPreviewWindow(const DisplayArea& display);

// When no display can be asked: 640 × 540, within 600 × 500 … 900 × 900, centred.
OrderPreviewPlacement fallbackOrderPreviewPlacement();

} // namespace welmora
