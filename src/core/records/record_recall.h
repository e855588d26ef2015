#pragma once

#include "core/box/paper_box_type.h"
#include "core/records/formula_draft.h"
#include "core/records/record_values.h"

#include <optional>
#include <string>
#include <string_view>

namespace welmora {

// A saved record (or draft) as the calculator's inputs again, for "再次计算": the same box, ready for a new
// quantity. Lengths are in the calculator's display unit: the texts the record was typed with when they
// give its stored value in that unit, else the stored value written in it.
struct RecalledCalculation
{
    int tab = 0;
    // The parameter window's word for the style and the crease: together they give the record's style.
    std::string styleWord;
    PaperBoxType style = PaperBoxType::type2;
    // The seven inputs, the allowances, the crease and the machine limits (the limits as typed when the
    // record was typed in this unit, else the draft's defaults).
    FormulaDraft draft;
    std::string spare;
    std::string customer;
    // The library grade the record was priced with, when it had one.
    std::optional<std::string> gradeName;
};

RecalledCalculation recallRecord(const RecordValues& record, LengthUnit displayUnit);

} // namespace welmora
