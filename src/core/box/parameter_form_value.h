#pragma once

#include "core/base/expected.h"
#include "core/base/json.h"
#include "core/units/length_unit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace welmora {

inline constexpr int kBoardTab = 0;
inline constexpr int kCartonTab = 1;

// The tabs' titles, as the tab bar shows them and as a saved record's top_tab stores them.
inline constexpr const char* kBoardTabTitle = "纸板公式";
inline constexpr const char* kCartonTabTitle = "纸箱公式";
inline constexpr const char* tabTitle(int tab)
{
    return tab == kCartonTab ? kCartonTabTitle : kBoardTabTitle;
}

// The machine limits (expanded length and cut width) a tab starts with, in cm, as the text typed.
inline constexpr const char* kDefaultMachineLimit = "250";

// The parameter settings of a calculator tab: machine limits, allowances, continuous crease, style
// word, display unit, customer and the save-to-history switch. Lengths are texts in the value's own
// display unit, exactly as typed. It travels as the parameter window's payload (toJson/fromJson),
// as the remembered parameters of a tab (valueToJson/valueFromJson) and as the window's answer
// (fromDynamic).
struct ParameterFormValue
{
    std::optional<std::string> totalLengthLimit;
    std::optional<std::string> length;
    std::optional<std::string> width;
    std::optional<std::string> height;
    std::optional<std::string> ear;
    std::optional<std::string> waste;
    std::optional<std::string> totalWidthLimit;
    std::optional<bool> continuousCrease;
    std::optional<std::string> jointType;
    std::optional<std::string> userName;
    LengthUnit displayUnit = LengthUnit::cm;
    std::string boxType = "普通";
    std::optional<std::string> spareParam;
    bool saveToRecord = false;

    bool operator==(const ParameterFormValue&) const = default;

    // Window payload: the 14 keys in order, none as null.
    Json toJson() const;
    // Strict: text fields take text or null, continuousCrease a boolean or null, saveToRecord a
    // boolean; any other type is an error.
    static Expected<ParameterFormValue> fromJson(const Json& json);
    // The window's answer: fails with "参数窗口返回结果不是对象" for anything but an object.
    static Expected<ParameterFormValue> fromDynamic(const Json& value);

    // Stored form: the 14 keys, missing texts as "", then "updatedAt".
    Json valueToJson(std::int64_t updatedAtMs) const;
    // Lenient: converts wrong types to text or falls back to defaults, then upgrades old defaults.
    static ParameterFormValue valueFromJson(const Json& json, bool saveDefault, int tab);
};

inline constexpr const char* kNotAnObjectMessage = "参数窗口返回结果不是对象";

// The parameters a tab starts with when it has no remembered value, in the given display unit.
ParameterFormValue defaultParameterValue(int tab, LengthUnit displayUnit = LengthUnit::cm);

// Default allowances of a tab, in cm: board 4 and 0.4, carton 8 and 4.
double defaultEarCm(int tab);
double defaultEdgeCm(int tab);

ParameterFormValue normalizeParameterDefaultsForTab(const ParameterFormValue& value, int tab);
bool isPaperLegacyDefaultCombo(int tab, double ear, double edge);
bool isLegacyLimitDefault(std::string_view lengthLimit, std::string_view widthLimit);
// Earlier releases started both machine limits at 150: a pair still at that default becomes the
// current default, kDefaultMachineLimit twice. True when it did.
bool upgradeLegacyLimits(std::string& lengthLimit, std::string& widthLimit);
ParameterFormValue convertParameterValueUnit(const ParameterFormValue& value, LengthUnit fromUnit,
                                             LengthUnit toUnit);

} // namespace welmora
