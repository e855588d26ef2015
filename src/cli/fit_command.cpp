#include "fit_command.h"

#include "core/base/text_utils.h"
#include "core/box/calculation.h"
#include "core/units/decimal.h"
#include "core/units/units.h"
#include "document_source.h"

#include <cmath>
#include <optional>

namespace welmora::cli {

namespace {

struct UsageError
{
    std::string message;
};

const char* const kFitOptions[] = {"--width", "--length", "--quantity", "--unit"};

bool isFitOption(const std::string& name)
{
    for (const char* o : kFitOptions) {
        if (name == o)
            return true;
    }
    for (const std::string& o : deckleOptionNames()) {
        if (name == o)
            return true;
    }
    return false;
}

// "--name value" and "--name=value"; every option takes a value, the last one given counts.
std::map<std::string, std::string> parseFitOptions(const std::vector<std::string>& args)
{
    std::map<std::string, std::string> values;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const auto eq = name.find('='); startsWith(name, "--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (!isFitOption(name))
            throw UsageError{"未知选项 / unknown option: " + name};
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError{"选项缺少值 / missing value for option " + name};
            value = args[++i];
        }
        values[name] = *value;
    }
    return values;
}

double requiredNumber(const std::map<std::string, std::string>& values, const std::string& name,
                      bool grouping)
{
    const auto it = values.find(name);
    if (it == values.end())
        throw UsageError{"缺少必需选项 / missing required option " + name};
    const auto number = parseUserNumber(it->second, grouping);
    if (!number || !std::isfinite(*number))
        throw UsageError{"选项 " + name + " 的值不是数字 / value of " + name +
                         " is not a number: " + it->second};
    return *number;
}

// A length typed in the unit, in cm as the calculator counts it (3.15 inch as 8.0 cm).
double lengthCm(double value, LengthUnit unit)
{
    if (unit == LengthUnit::cm)
        return value;
    return parseDecimal(formatInputLength(formatShortest(value), unit, LengthUnit::cm))
        .value_or(toCm(value, unit));
}

std::optional<std::string> textOption(const std::map<std::string, std::string>& values, const char* name)
{
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

} // namespace

const std::vector<std::string>& deckleOptionNames()
{
    static const std::vector<std::string> names = {"--deckles", "--min-trim", "--max-outs"};
    return names;
}

DeckleSettings readDeckleOptions(const std::map<std::string, std::string>& values)
{
    const DeckleSettings defaults = defaultDeckleSettings();
    const std::string deckles = textOption(values, "--deckles").value_or(deckleListText(defaults.decklesMm));
    const std::string minTrim = textOption(values, "--min-trim").value_or(formatShortest(defaults.minTrimMm));
    const std::string maxOuts = textOption(values, "--max-outs").value_or(std::to_string(defaults.maxOuts));
    auto settings = readDeckleSettings(deckles, minTrim, maxOuts, defaults.chargeMode);
    if (!settings)
        throw DeckleUsageError{"门幅选项 / plant options: " + settings.error()};
    return std::move(settings).value();
}

Json bestFitJson(const DeckleFit& fit)
{
    const DeckleCandidate* best = fit.best();
    return best ? deckleCandidateJson(*best) : Json(nullptr);
}

std::string deckleOptionsHelp()
{
    return R"(门幅 / Corrugator widths:
  --deckles LIST      纸板厂的门幅（毫米），逗号分隔，默认 1400,1500,…,2500
                      / the plant's widths in mm, comma separated, default 1400 … 2500 in steps of 100
  --min-trim MM       最小修边（毫米），默认 20 / least total trim in mm, default 20
  --max-outs N        最多开数，1 到 50，默认 8 / most blanks across, 1 … 50, default 8
)";
}

std::string fitHelp()
{
    return R"(用法 / Usage:
  welmora fit --width W --length L --quantity N [选项 / options]

按纸板厂的门幅排出一张纸板（裁切宽 W、展开长 L）的开数和修边，按每片的计价面积排序，
输出最优方案和前四个方案（含最优）。
Fits one blank (cut width W across the corrugator, expanded length L along it) on the plant's
widths and ranks them by the board area charged per blank; prints the best and the first four.

选项 / Options:
  --width W           裁切宽（显示单位）/ cut width in the display unit (必需 / required)
  --length L          展开长（显示单位）/ expanded length in the display unit (必需 / required)
  --quantity N        要订的片数（整数）/ blanks to order, a whole number (必需 / required)
  --unit U            显示单位 cm | m | inch | mm，默认 cm / display unit, default cm
)" + deckleOptionsHelp() +
           R"(
输出 / Output: {"best": {...}, "candidates": [...]}，每个方案依次为 deckleMm（门幅 mm）、outs（开数）、
trimCm（修边 cm）、trimPercent（修边 %）、chargedAreaM2（每片计价面积 m²）、netAreaM2（每片净面积 m²）、
runLengthM（纸板机走纸长度 m）。
排序：每片计价面积（门幅 ÷ 开数，精确比较），再按走纸长度，再按门幅，均从小到大。

退出码 / Exit codes: 0 成功 / success; 1 没有合适的门幅或尺寸无效，提示在 "message"
/ no width fits or the sizes are not valid, the message in "message";
2 参数错误 / usage error.
)";
}

CommandOutput runFit(const std::vector<std::string>& args)
{
    for (const auto& a : args) {
        if (a == "--help" || a == "-h")
            return {kExitOk, fitHelp(), ""};
    }
    try {
        const auto values = parseFitOptions(args);
        const std::string unitText = textOption(values, "--unit").value_or("cm");
        const auto unit = parseLengthUnit(unitText);
        if (!unit)
            throw UsageError{unitOptionMessage(unitText)};
        const double width = lengthCm(requiredNumber(values, "--width", false), *unit);
        const double length = lengthCm(requiredNumber(values, "--length", false), *unit);
        const double quantity = requiredNumber(values, "--quantity", true);
        if (quantity <= 0 || quantity > kMaxQuantity || quantity != std::trunc(quantity))
            throw UsageError{"选项 --quantity 应为 1 到 1000000000 的整数 / --quantity must be a whole "
                             "number from 1 to 1000000000: " +
                             values.at("--quantity")};
        const DeckleSettings settings = readDeckleOptions(values);

        const DeckleFit fit = fitDeckles(width, length, static_cast<long long>(quantity), settings);
        Json out = Json::object();
        out["best"] = bestFitJson(fit);
        Json candidates = Json::array();
        for (const DeckleCandidate& c : leadingCandidates(fit))
            candidates.push_back(deckleCandidateJson(c));
        out["candidates"] = std::move(candidates);
        if (fit.message)
            out["message"] = *fit.message;
        return {fit.message ? kExitMessage : kExitOk, out.dump(2) + "\n", ""};
    } catch (const UsageError& e) {
        return {kExitUsage, "", "welmora fit: " + e.message + "\n"};
    } catch (const DeckleUsageError& e) {
        return {kExitUsage, "", "welmora fit: " + e.message + "\n"};
    }
}

} // namespace welmora::cli
