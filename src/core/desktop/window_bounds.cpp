#include "core/desktop/window_bounds.h"

#include "core/units/decimal.h"

#include <cmath>

namespace welmora {

WindowPlacement placementFromSavedBounds(const std::optional<std::vector<std::string>>& saved)
{
    WindowPlacement p;
    if (!saved || saved->size() != 4)
        return p;
    const auto left = parseDecimal((*saved)[0]);
    const auto top = parseDecimal((*saved)[1]);
    const auto width = parseDecimal((*saved)[2]);
    const auto height = parseDecimal((*saved)[3]);
    if (width && height && std::isfinite(*width) && std::isfinite(*height) && *width >= kMinimumWindowWidth &&
        *height >= kMinimumWindowHeight) {
        p.width = *width;
        p.height = *height;
    }
    if (left && top && std::isfinite(*left) && std::isfinite(*top) && *left > kLowestSavedCoordinate &&
        *top > kLowestSavedCoordinate) {
        p.hasPosition = true;
        p.left = *left;
        p.top = *top;
    }
    return p;
}

std::vector<std::string> savedBoundsTexts(double left, double top, double width, double height)
{
    return {formatShortest(left), formatShortest(top), formatShortest(width), formatShortest(height)};
}

} // namespace welmora
