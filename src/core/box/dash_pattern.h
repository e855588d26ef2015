#pragma once

#include <vector>

namespace welmora {

struct Point2
{
    double x = 0;
    double y = 0;
};

struct Segment2
{
    Point2 from;
    Point2 to;
};

// A dash pattern walked from the start of a straight line: `on` long dashes every `period`, the last one
// cut at the line's end. Lines no longer than `minLength` get no dash at all.
struct DashPattern
{
    double on = 5;
    double period = 8;
    double minLength = 0;
};

// Creases of the strip drawing: 5 on, 3 off.
inline constexpr DashPattern kStripDashes{5, 8, 0};
// Creases of the open-tray and lid-and-base drawings: 6 on, 4 off.
inline constexpr DashPattern kTrayDashes{6, 10, 0.0001};

std::vector<Segment2> dashSegments(Point2 from, Point2 to, const DashPattern& pattern);

} // namespace welmora
