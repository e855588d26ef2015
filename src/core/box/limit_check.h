#pragma once

#include "core/box/box_metrics.h"
#include "core/units/length_unit.h"

#include <optional>
#include <string>
#include <string_view>

namespace welmora {

// The machine-limit warning; numbers are shown with the unit's fixed decimals.
std::string buildLimitExceededMessage(bool lengthOver, LengthUnit unit, bool widthOver, double lengthLimit,
                                      double cut, double expanded, double widthLimit);

// "204*70.4": expanded × cut in the display unit, trailing zeros trimmed. Values in cm.
std::string buildOrderSizeText(LengthUnit unit, double cutCm, double expandedCm);

// "204.0 cm × 70.4 cm": the result line of the calculator without its label. Values in cm.
std::string buildSizeText(LengthUnit unit, double expandedCm, double cutCm);

// The calculator's size line: buildSizeText, and for a box made of two half blanks
// "单片 104.0 cm × 70.4 cm，每箱 2 片", so that no one reads the half blank as the whole box.
std::string resultSizeText(LengthUnit unit, const BoxMetrics& metrics);

// Checks the blank against the user's machine limits (texts in the display unit, as typed; a text that
// does not parse or is not above zero means no limit). The length limit applies only to a blank made in
// one piece. Sizes are compared as the user sees them. Returns the warning, or none.
std::optional<std::string> checkMachineLimits(LengthUnit unit, const BoxMetrics& metrics,
                                              bool continuousCrease, std::string_view lengthLimitText,
                                              std::string_view widthLimitText);

} // namespace welmora
