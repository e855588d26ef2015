#pragma once

#include <QString>

namespace welmora {

// The largest length and width (300) and height (200) the calculator accepts, in the display unit.
inline constexpr double kMaxLengthInput = 300;
inline constexpr double kMaxHeightInput = 200;

// The text cut back from its end until it parses to a value not above `max` (or is empty). A text that
// is empty, does not parse or is within the limit comes back unchanged.
QString enforceMaxText(const QString& text, double max);

} // namespace welmora
