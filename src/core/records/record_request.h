#pragma once

#include "core/box/calculation.h"
#include "core/records/record_values.h"
#include "core/units/length_unit.h"

#include <string_view>

namespace welmora {

// The calculation a saved record was made with, so that what follows from it (its dieline) is drawn from
// the record alone: the inside size, tab, edge, quantity and price as stored, written in the display unit,
// and the style with its crease. The record keeps no column for the spare allowance; it is the part of the
// stored expanded length that the size and tab do not explain (twice the spare for a box made in one
// piece of styles 1 to 5, once in halves; styles 6 and 7 take none), to the micrometre. The machine limits
// are off: the record was accepted when it was saved.
CalcRequest recordCalcRequest(const RecordValues& record, LengthUnit displayUnit);

} // namespace welmora
