#include "core/desktop/order_preview_geometry.h"

#include <algorithm>

namespace welmora {

namespace {

PixelSize usableSize(const DisplayArea& display)
{
    return display.visibleSize ? *display.visibleSize : display.size;
}

} // namespace

PixelSize calculateOrderPreviewWindowSize(PixelSize screen)
{
    return {std::clamp(screen.width - 24, 1, 790), std::clamp(screen.height - 32, 1, 900)};
}

std::optional<DisplayArea> displayUnderCursor(const std::vector<DisplayArea>& displays, PixelPoint cursor)
{
    for (const DisplayArea& display : displays) {
        const PixelPoint origin = display.visiblePosition.value_or(PixelPoint{});
        const PixelSize size = usableSize(display);
        if (cursor.x >= origin.x && cursor.y >= origin.y && cursor.x < origin.x + size.width &&
            cursor.y < origin.y + size.height)
            return display;
    }
    for (const DisplayArea& display : displays) {
        if (display.primary)
            return display;
    }
    if (!displays.empty())
        return displays.front();
    return std::nullopt;
}

OrderPreviewPlacement planOrderPreviewWindow(const DisplayArea& display)
{
    const PixelSize screen = usableSize(display);
    OrderPreviewPlacement plan;
    plan.size = calculateOrderPreviewWindowSize(screen);
    plan.minimum = {std::min(plan.size.width, 640), std::min(plan.size.height, 520)};
    plan.maximum = screen;
    if (display.visiblePosition) {
        plan.position = PixelPoint{display.visiblePosition->x + (screen.width - plan.size.width) / 2,
                                   display.visiblePosition->y + (screen.height - plan.size.height) / 2};
    }
    return plan;
}

OrderPreviewPlacement fallbackOrderPreviewPlacement()
{
    return {{640, 540}, {600, 500}, {900, 900}, std::nullopt};
}

} // namespace welmora
