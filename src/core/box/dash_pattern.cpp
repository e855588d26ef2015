#include "core/box/dash_pattern.h"

#include <algorithm>
#include <cmath>

namespace welmora {

std::vector<Segment2> dashSegments(Point2 from, Point2 to, const DashPattern& pattern)
{
    std::vector<Segment2> dashes;
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    // The NaN test keeps a broken input from looping forever; a non-positive period would too.
    if (!(length > pattern.minLength) || !std::isfinite(length) || !(pattern.period > 0))
        return dashes;
    const double ux = dx / length;
    const double uy = dy / length;
    dashes.reserve(static_cast<std::size_t>(length / pattern.period) + 1);
    for (double t = 0; t < length; t += pattern.period) {
        const double end = std::min(t + pattern.on, length);
        dashes.push_back({{from.x + ux * t, from.y + uy * t}, {from.x + ux * end, from.y + uy * end}});
    }
    return dashes;
}

} // namespace welmora
