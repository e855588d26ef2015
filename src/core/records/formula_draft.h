#pragma once

#include "core/base/json.h"
#include "core/box/paper_box_type.h"
#include "core/box/parameter_form_value.h"
#include "core/units/length_unit.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace welmora {

// The inputs of one calculator tab as the user left them: texts exactly as typed, lengths and
// allowances in the page's display unit. Kept per tab and stored under "draft.paper"/"draft.carton".
struct FormulaDraft
{
    std::string length = "60";
    std::string width = "40";
    std::string height = "30";
    std::string quantity = "100";
    std::string unitPrice = "1";
    std::string material; // empty until typed: no made-up grade reaches a record or the supplier
    std::string note;
    double ear = 4.0;
    double edge = 0.4;
    bool isContinuousCrease = true;
    std::string totalLengthLimit = kDefaultMachineLimit;
    std::string totalWidthLimit = kDefaultMachineLimit;
    std::string doubleOneMainOneSideArea = "2";

    bool operator==(const FormulaDraft&) const = default;

    // What a tab starts with: the board allowances 4/0.4 cm, the carton ones 8/4 cm.
    static FormulaDraft initial(int tab);
    // Used for a tab that has no draft at all: carton allowances, crease off.
    static FormulaDraft fallback();
};

// Reads a stored draft leniently (any missing or mistyped member falls back to its default), upgrades
// the defaults of earlier releases and converts it from its own unit to `unit`.
FormulaDraft draftFromJson(const Json& object, int tab, LengthUnit unit);
// The stored form, members in their fixed order.
Json draftToJson(const FormulaDraft& draft, PaperBoxType style, LengthUnit displayUnit,
                 std::int64_t updatedAtMs);
FormulaDraft normalizeDraftDefaultsForTab(const FormulaDraft& draft, int tab);
FormulaDraft convertDraftUnit(const FormulaDraft& draft, LengthUnit fromUnit, LengthUnit toUnit);

} // namespace welmora
