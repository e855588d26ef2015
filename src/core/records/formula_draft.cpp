#include "core/records/formula_draft.h"

#include "core/base/json_text.h"
#include "core/base/text_utils.h"
#include "core/box/parameter_form_value.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

namespace welmora {

namespace {

std::string textOr(const Json& object, const char* key, const char* fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    return jsonValueText(*it);
}

double numberOr(const Json& object, const char* key, double fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (it->is_number())
        return it->get<double>();
    return parseDecimal(jsonValueText(*it)).value_or(fallback);
}

bool creaseFrom(const Json& object)
{
    if (const auto it = object.find("isContinuousCrease"); it != object.end()) {
        if (it->is_boolean())
            return it->get<bool>();
        const std::string text = toLowerAscii(jsonValueText(*it));
        if (text == "true")
            return true;
        if (text == "false")
            return false;
    }
    // Earlier releases kept the choice as a number under "connection".
    if (const auto conn = object.find("connection"); conn != object.end()) {
        const double value =
            conn->is_number() ? conn->get<double>() : parseDecimal(jsonValueText(*conn)).value_or(0.0);
        return value > 0;
    }
    return true;
}

} // namespace

FormulaDraft FormulaDraft::initial(int tab)
{
    FormulaDraft draft;
    draft.ear = defaultEarCm(tab);
    draft.edge = defaultEdgeCm(tab);
    return draft;
}

FormulaDraft FormulaDraft::fallback()
{
    FormulaDraft draft;
    draft.ear = 8.0;
    draft.edge = 4.0;
    draft.isContinuousCrease = false;
    return draft;
}

FormulaDraft draftFromJson(const Json& json, int tab, LengthUnit unit)
{
    const Json empty = Json::object();
    const Json& object = json.is_object() ? json : empty;
    FormulaDraft draft;
    draft.length = textOr(object, "length", "60");
    draft.width = textOr(object, "width", "40");
    draft.height = textOr(object, "height", "30");
    draft.quantity = textOr(object, "quantity", "100");
    draft.unitPrice = textOr(object, "unitPrice", "1");
    draft.material = textOr(object, "material", "");
    draft.note = textOr(object, "note", "");
    draft.ear = numberOr(object, "ear", defaultEarCm(tab));
    draft.edge = numberOr(object, "edge", defaultEdgeCm(tab));
    draft.isContinuousCrease = creaseFrom(object);
    draft.totalLengthLimit = textOr(object, "totalLengthLimit", kDefaultMachineLimit);
    draft.totalWidthLimit = textOr(object, "totalWidthLimit", kDefaultMachineLimit);
    draft.doubleOneMainOneSideArea = textOr(object, "doubleOneMainOneSideArea", "2");
    draft = normalizeDraftDefaultsForTab(draft, tab);
    const LengthUnit from = lengthUnitOrCm(textOr(object, "displayUnit", "cm"));
    return convertDraftUnit(draft, from, unit);
}

Json draftToJson(const FormulaDraft& draft, PaperBoxType style, LengthUnit displayUnit,
                 std::int64_t updatedAtMs)
{
    Json j = Json::object();
    j["typeIndex"] = position(style);
    j["displayUnit"] = unitName(displayUnit);
    j["length"] = draft.length;
    j["width"] = draft.width;
    j["height"] = draft.height;
    j["quantity"] = draft.quantity;
    j["unitPrice"] = draft.unitPrice;
    j["material"] = draft.material;
    j["note"] = draft.note;
    j["ear"] = draft.ear;
    j["edge"] = draft.edge;
    j["isContinuousCrease"] = draft.isContinuousCrease;
    j["totalLengthLimit"] = draft.totalLengthLimit;
    j["totalWidthLimit"] = draft.totalWidthLimit;
    j["doubleOneMainOneSideArea"] = draft.doubleOneMainOneSideArea;
    j["updatedAt"] = updatedAtMs;
    return j;
}

FormulaDraft normalizeDraftDefaultsForTab(const FormulaDraft& draft, int tab)
{
    const bool legacyAllowances = isPaperLegacyDefaultCombo(tab, draft.ear, draft.edge);
    FormulaDraft out = draft;
    if (legacyAllowances) {
        out.ear = defaultEarCm(kBoardTab);
        out.edge = defaultEdgeCm(kBoardTab);
        out.isContinuousCrease = true;
    }
    upgradeLegacyLimits(out.totalLengthLimit, out.totalWidthLimit);
    return out;
}

FormulaDraft convertDraftUnit(const FormulaDraft& draft, LengthUnit from, LengthUnit to)
{
    if (from == to)
        return draft;
    FormulaDraft out = draft;
    for (std::string* text :
         {&out.length, &out.width, &out.height, &out.totalLengthLimit, &out.totalWidthLimit})
        *text = formatInputLength(*text, from, to);
    out.ear = convertLength(draft.ear, from, to);
    out.edge = convertLength(draft.edge, from, to);
    return out;
}

} // namespace welmora
