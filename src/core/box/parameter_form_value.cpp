#include "core/box/parameter_form_value.h"

#include "core/base/json_text.h"
#include "core/base/text_utils.h"
#include "core/box/paper_box_type.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <cmath>

namespace welmora {

namespace {

using TextField = std::optional<std::string> ParameterFormValue::*;

struct TextFieldInfo
{
    const char* key;
    TextField field;
};

// The text-or-none fields; the stored form writes a missing one as "".
constexpr TextFieldInfo kOptionalTexts[] = {
    {"totalLengthLimit", &ParameterFormValue::totalLengthLimit},
    {"length", &ParameterFormValue::length},
    {"width", &ParameterFormValue::width},
    {"height", &ParameterFormValue::height},
    {"ear", &ParameterFormValue::ear},
    {"waste", &ParameterFormValue::waste},
    {"totalWidthLimit", &ParameterFormValue::totalWidthLimit},
    {"jointType", &ParameterFormValue::jointType},
    {"userName", &ParameterFormValue::userName},
    {"spareParam", &ParameterFormValue::spareParam},
};

Json optionalText(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json(nullptr);
}

Json buildJson(const ParameterFormValue& v, bool stored)
{
    auto text = [&](const std::optional<std::string>& t) {
        return stored ? Json(t.value_or("")) : optionalText(t);
    };
    Json j = Json::object();
    j["totalLengthLimit"] = text(v.totalLengthLimit);
    j["length"] = text(v.length);
    j["width"] = text(v.width);
    j["height"] = text(v.height);
    j["ear"] = text(v.ear);
    j["waste"] = text(v.waste);
    j["totalWidthLimit"] = text(v.totalWidthLimit);
    if (stored)
        j["continuousCrease"] = v.continuousCrease.value_or(false);
    else
        j["continuousCrease"] = v.continuousCrease ? Json(*v.continuousCrease) : Json(nullptr);
    j["jointType"] = text(v.jointType);
    j["userName"] = text(v.userName);
    j["displayUnit"] = unitName(v.displayUnit);
    j["boxType"] = v.boxType;
    j["spareParam"] = text(v.spareParam);
    j["saveToRecord"] = v.saveToRecord;
    return j;
}

std::string typeError(const char* key, const char* expected)
{
    return std::string("参数字段 \"") + key + "\" 类型错误，应为" + expected;
}

} // namespace

Json ParameterFormValue::toJson() const
{
    return buildJson(*this, false);
}

Json ParameterFormValue::valueToJson(std::int64_t updatedAtMs) const
{
    Json j = buildJson(*this, true);
    j["updatedAt"] = updatedAtMs;
    return j;
}

Expected<ParameterFormValue> ParameterFormValue::fromJson(const Json& json)
{
    if (!json.is_object())
        return Expected<ParameterFormValue>::failure(kNotAnObjectMessage);
    ParameterFormValue v;
    for (const auto& info : kOptionalTexts) {
        const auto it = json.find(info.key);
        if (it == json.end() || it->is_null())
            continue;
        if (!it->is_string())
            return Expected<ParameterFormValue>::failure(typeError(info.key, "文本"));
        v.*(info.field) = it->get<std::string>();
    }
    if (const auto it = json.find("continuousCrease"); it != json.end() && !it->is_null()) {
        if (!it->is_boolean())
            return Expected<ParameterFormValue>::failure(typeError("continuousCrease", "布尔值"));
        v.continuousCrease = it->get<bool>();
    }
    for (auto [key, field, fallback] :
         {std::tuple{"displayUnit", std::string(), "cm"}, std::tuple{"boxType", std::string(), "普通"}}) {
        const auto it = json.find(key);
        if (it == json.end() || it->is_null()) {
            field = fallback;
        } else if (!it->is_string()) {
            return Expected<ParameterFormValue>::failure(typeError(key, "文本"));
        } else {
            field = it->get<std::string>();
        }
        if (std::string_view(key) == "displayUnit")
            v.displayUnit = lengthUnitOrCm(field);
        else
            v.boxType = field;
    }
    if (const auto it = json.find("saveToRecord"); it != json.end() && !it->is_null()) {
        if (!it->is_boolean())
            return Expected<ParameterFormValue>::failure(typeError("saveToRecord", "布尔值"));
        v.saveToRecord = it->get<bool>();
    }
    return v;
}

Expected<ParameterFormValue> ParameterFormValue::fromDynamic(const Json& value)
{
    if (!value.is_object())
        return Expected<ParameterFormValue>::failure(kNotAnObjectMessage);
    return fromJson(value);
}

ParameterFormValue ParameterFormValue::valueFromJson(const Json& json, bool saveDefault, int tab)
{
    const Json empty = Json::object();
    const Json& obj = json.is_object() ? json : empty;
    auto textOr = [&](const char* key, const char* fallback) -> std::string {
        const auto it = obj.find(key);
        if (it == obj.end() || it->is_null())
            return fallback;
        return jsonValueText(*it);
    };

    ParameterFormValue v;
    if (const auto it = obj.find("saveToRecord"); it != obj.end() && it->is_boolean())
        v.saveToRecord = it->get<bool>();
    else if (it != obj.end() && it->is_string() && it->get<std::string>() == "true")
        v.saveToRecord = true;
    else // any other text, like "yes", means the global switch decides
        v.saveToRecord = saveDefault;

    if (const auto it = obj.find("continuousCrease"); it != obj.end() && it->is_boolean()) {
        v.continuousCrease = it->get<bool>();
    } else if (it != obj.end() && it->is_string()) {
        v.continuousCrease = it->get<std::string>() == "true";
    } else if (const auto conn = obj.find("connection"); conn != obj.end()) {
        // Earlier releases stored the choice as a number under "connection".
        const std::string text = conn->is_null() ? "0" : jsonValueText(*conn);
        const auto number = parseDecimal(text);
        v.continuousCrease = number && *number > 0;
    } else {
        v.continuousCrease = true;
    }

    v.totalLengthLimit = textOr("totalLengthLimit", kDefaultMachineLimit);
    v.length = textOr("length", "");
    v.width = textOr("width", "");
    v.height = textOr("height", "");
    v.ear = textOr("ear", "");
    v.waste = textOr("waste", "");
    v.totalWidthLimit = textOr("totalWidthLimit", kDefaultMachineLimit);
    v.jointType = textOr("jointType", "0");
    v.userName = textOr("userName", "");
    v.displayUnit = lengthUnitOrCm(textOr("displayUnit", "cm"));
    v.boxType = textOr("boxType", "普通");
    v.spareParam = textOr("spareParam", "0");
    return normalizeParameterDefaultsForTab(v, tab);
}

double defaultEarCm(int tab)
{
    return tab == kCartonTab ? 8.0 : 4.0;
}

double defaultEdgeCm(int tab)
{
    return tab == kCartonTab ? 4.0 : 0.4;
}

ParameterFormValue defaultParameterValue(int tab, LengthUnit unit)
{
    ParameterFormValue v;
    v.totalLengthLimit = kDefaultMachineLimit;
    v.totalWidthLimit = kDefaultMachineLimit;
    v.ear = formatShortest(convertLength(defaultEarCm(tab), LengthUnit::cm, unit));
    v.waste = formatShortest(convertLength(defaultEdgeCm(tab), LengthUnit::cm, unit));
    v.continuousCrease = true;
    v.jointType = "0";
    v.spareParam = "0";
    v.userName = "";
    v.boxType = kDefaultStyleWord;
    v.displayUnit = unit;
    v.saveToRecord = true;
    return v;
}

bool isPaperLegacyDefaultCombo(int tab, double ear, double edge)
{
    if (tab != kBoardTab)
        return false;
    return std::fabs(ear - 8) < 0.0001 && std::fabs(edge - 4) < 0.0001;
}

bool isLegacyLimitDefault(std::string_view lengthLimit, std::string_view widthLimit)
{
    return trimView(lengthLimit) == "150" && trimView(widthLimit) == "150";
}

bool upgradeLegacyLimits(std::string& lengthLimit, std::string& widthLimit)
{
    if (!isLegacyLimitDefault(lengthLimit, widthLimit))
        return false;
    lengthLimit = kDefaultMachineLimit;
    widthLimit = kDefaultMachineLimit;
    return true;
}

ParameterFormValue normalizeParameterDefaultsForTab(const ParameterFormValue& value, int tab)
{
    const auto ear = value.ear ? parseDecimal(*value.ear) : std::nullopt;
    const auto waste = value.waste ? parseDecimal(*value.waste) : std::nullopt;
    const bool legacyAllowances = ear && waste && isPaperLegacyDefaultCombo(tab, *ear, *waste);
    ParameterFormValue out = value;
    if (legacyAllowances) {
        out.ear = formatShortest(defaultEarCm(kBoardTab));
        out.waste = formatShortest(defaultEdgeCm(kBoardTab));
        if (!out.continuousCrease)
            out.continuousCrease = true;
    }
    if (out.totalLengthLimit && out.totalWidthLimit)
        upgradeLegacyLimits(*out.totalLengthLimit, *out.totalWidthLimit);
    return out;
}

ParameterFormValue convertParameterValueUnit(const ParameterFormValue& value, LengthUnit from, LengthUnit to)
{
    if (from == to)
        return value;
    ParameterFormValue out = value;
    auto convert = [&](std::optional<std::string>& text) {
        text = formatInputLength(text.value_or(""), from, to);
    };
    convert(out.totalLengthLimit);
    convert(out.length);
    convert(out.width);
    convert(out.height);
    convert(out.ear);
    convert(out.waste);
    convert(out.totalWidthLimit);
    convert(out.spareParam);
    out.displayUnit = to;
    return out;
}

} // namespace welmora
