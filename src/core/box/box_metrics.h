#pragma once

#include "core/box/paper_box_type.h"

#include <optional>
#include <string>

namespace welmora {

// Inside dimensions of a box and its joint flap, all in centimetres.
struct BoxLayoutInput
{
    double length = 0;
    double width = 0;
    double height = 0;
    double ear = 0;
};

// The blank to order for a box: sizes in cm (of one blank), area in m², volume in m³, for the whole
// quantity. A box made in two halves (不连做) takes two blanks of the given size: its area, total and
// formula count both.
struct BoxMetrics
{
    double area = 0;
    double total = 0;
    double expandSize = 0;
    double cutSize = 0;
    double volume = 0;
    std::string formulaText;
    double edge = 0;
    // Blanks per box: 2 for a box made in halves, else 1.
    int blanksPerBox = 1;
};

inline constexpr const char* kDataErrorPrefix = "数据错误";

// The first failing check's message, or none. A NaN passes every check.
std::optional<std::string> validateBoxMetricInput(const BoxLayoutInput& input, double edgeCm);

// Never fails; computed for rejected input too, since the page shows live values regardless.
BoxMetrics calculateBoxMetrics(const BoxLayoutInput& input, bool continuousCrease, PaperBoxType style,
                               double edgeCm, double quantity, double spareCm, double unitPrice);

// An allowance in the formula text: no decimals for a whole number, one decimal otherwise; "—" for a
// value that is not finite or beyond any allowance.
std::string formulaNumber(double value);

} // namespace welmora
