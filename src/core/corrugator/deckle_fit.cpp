#include "core/corrugator/deckle_fit.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

constexpr long long kMicrometresPerMm = 1000;
constexpr long long kMicrometresPerCm = 10000;
// Far beyond any blank; keeps every product of the integer arithmetic well inside 64 bits.
constexpr double kLargestWidthCm = 1e7;

// The separators a list of widths may use: commas of either width, "、", blanks (the ideographic one too).
std::vector<std::string> splitList(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (startsWith(rest, "，") || startsWith(rest, "、") || startsWith(rest, "\u3000")) {
            plain += ',';
            i += 2;
            continue;
        }
        const char c = text[i];
        plain += c == ' ' || c == '\t' || c == '\n' || c == '\r' ? ',' : c;
    }
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= plain.size()) {
        const std::size_t end = std::min(plain.find(',', start), plain.size());
        if (end > start)
            entries.push_back(plain.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::optional<int> deckleValue(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    const double mm = value.get<double>();
    if (!(mm > 0) || mm > kMaxDeckleMm || mm != std::trunc(mm))
        return std::nullopt;
    return static_cast<int>(mm);
}

// d₁·n₂ < d₂·n₁: the first width charges less per blank.
bool chargesLess(const DeckleCandidate& a, const DeckleCandidate& b)
{
    return static_cast<long long>(a.deckleMm) * b.outs < static_cast<long long>(b.deckleMm) * a.outs;
}

} // namespace

std::string chargeModeLabel(DeckleChargeMode mode)
{
    return mode == DeckleChargeMode::deckle ? kChargeDeckleLabel : kChargeNetAreaLabel;
}

std::optional<DeckleChargeMode> chargeModeFromLabel(std::string_view label)
{
    const std::string_view text = trimView(label);
    if (text == kChargeNetAreaLabel)
        return DeckleChargeMode::netArea;
    if (text == kChargeDeckleLabel)
        return DeckleChargeMode::deckle;
    return std::nullopt;
}

std::vector<int> defaultDecklesMm()
{
    std::vector<int> widths;
    for (int mm = 1400; mm <= 2500; mm += 100)
        widths.push_back(mm);
    return widths;
}

DeckleSettings defaultDeckleSettings()
{
    DeckleSettings settings;
    settings.decklesMm = defaultDecklesMm();
    return settings;
}

Expected<std::vector<int>> parseDeckleList(std::string_view text)
{
    const std::vector<std::string> entries = splitList(text);
    if (entries.empty())
        return Expected<std::vector<int>>::failure("请填写门幅（毫米），多个门幅用逗号分隔");
    std::vector<int> widths;
    for (const std::string& entry : entries) {
        const auto value = parseUserNumber(entry);
        if (!value || !std::isfinite(*value))
            return Expected<std::vector<int>>::failure("门幅不是数字：" + entry);
        if (*value <= 0)
            return Expected<std::vector<int>>::failure("门幅必须大于 0：" + entry);
        if (*value != std::trunc(*value))
            return Expected<std::vector<int>>::failure("门幅请填写整数毫米：" + entry);
        if (*value > kMaxDeckleMm)
            return Expected<std::vector<int>>::failure("门幅超出常规范围（最大 " +
                                                       std::to_string(kMaxDeckleMm) + " 毫米）：" + entry);
        widths.push_back(static_cast<int>(*value));
    }
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    return widths;
}

std::string deckleListText(const std::vector<int>& decklesMm)
{
    std::string text;
    for (const int mm : decklesMm)
        text += (text.empty() ? "" : ",") + std::to_string(mm);
    return text;
}

Expected<DeckleSettings> readDeckleSettings(std::string_view deckles, std::string_view minTrimMm,
                                            std::string_view maxOuts, DeckleChargeMode mode)
{
    auto widths = parseDeckleList(deckles);
    if (!widths)
        return Expected<DeckleSettings>::failure(widths.error());
    DeckleSettings settings;
    settings.decklesMm = std::move(widths).value();
    settings.chargeMode = mode;

    const std::string trimText = trim(minTrimMm);
    const auto trimValue = parseUserNumber(trimText);
    if (trimText.empty())
        return Expected<DeckleSettings>::failure("请填写最小修边（毫米）");
    if (!trimValue || !std::isfinite(*trimValue))
        return Expected<DeckleSettings>::failure("最小修边不是数字：" + trimText);
    if (*trimValue < 0)
        return Expected<DeckleSettings>::failure("最小修边不能为负数");
    if (*trimValue >= settings.decklesMm.back())
        return Expected<DeckleSettings>::failure("最小修边必须小于最大门幅");
    settings.minTrimMm = *trimValue;

    const std::string outsText = trim(maxOuts);
    const auto outsValue = parseUserNumber(outsText);
    if (outsText.empty())
        return Expected<DeckleSettings>::failure("请填写最多开数");
    if (!outsValue || !std::isfinite(*outsValue))
        return Expected<DeckleSettings>::failure("最多开数不是数字：" + outsText);
    if (*outsValue < 1 || *outsValue > kMaxOutsLimit || *outsValue != std::trunc(*outsValue))
        return Expected<DeckleSettings>::failure("最多开数必须是 1 到 " + std::to_string(kMaxOutsLimit) +
                                                 " 的整数");
    settings.maxOuts = static_cast<int>(*outsValue);
    return settings;
}

Json deckleSettingsToJson(const DeckleSettings& settings)
{
    Json json = Json::object();
    json["decklesMm"] = settings.decklesMm;
    json["minTrimMm"] = settings.minTrimMm;
    json["maxOuts"] = settings.maxOuts;
    json["priceMode"] = chargeModeLabel(settings.chargeMode);
    return json;
}

DeckleSettings deckleSettingsFromJson(const Json& stored)
{
    DeckleSettings settings = defaultDeckleSettings();
    if (!stored.is_object())
        return settings;
    if (const auto it = stored.find("decklesMm"); it != stored.end() && it->is_array() && !it->empty()) {
        std::vector<int> widths;
        for (const Json& value : *it) {
            const auto mm = deckleValue(value);
            if (!mm) {
                widths.clear();
                break;
            }
            widths.push_back(*mm);
        }
        std::sort(widths.begin(), widths.end());
        widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
        if (!widths.empty())
            settings.decklesMm = std::move(widths);
    }
    if (const auto it = stored.find("minTrimMm"); it != stored.end() && it->is_number()) {
        const double mm = it->get<double>();
        if (mm >= 0 && mm < settings.decklesMm.back())
            settings.minTrimMm = mm;
    }
    if (const auto it = stored.find("maxOuts"); it != stored.end() && it->is_number()) {
        const double outs = it->get<double>();
        if (outs >= 1 && outs <= kMaxOutsLimit && outs == std::trunc(outs))
            settings.maxOuts = static_cast<int>(outs);
    }
    if (const auto it = stored.find("priceMode"); it != stored.end() && it->is_string()) {
        if (const auto mode = chargeModeFromLabel(it->get<std::string>()))
            settings.chargeMode = *mode;
    }
    return settings;
}

DeckleFit fitDeckles(double widthCm, double lengthCm, long long pieces, const DeckleSettings& settings)
{
    DeckleFit fit;
    if (!(widthCm > 0) || !(lengthCm > 0) || widthCm > kLargestWidthCm || !std::isfinite(lengthCm)) {
        fit.message = "裁切宽和展开长必须为正数";
        return fit;
    }
    const long long widthUm = std::max(1LL, std::llround(widthCm * kMicrometresPerCm));
    const long long minTrimUm = std::llround(std::max(0.0, settings.minTrimMm) * kMicrometresPerMm);
    const long long blanks = std::max(0LL, pieces);
    for (const int deckleMm : settings.decklesMm) {
        const long long deckleUm = deckleMm * kMicrometresPerMm;
        const long long usable = deckleUm - minTrimUm;
        if (usable < widthUm)
            continue;
        const long long outs = std::min<long long>(std::max(1, settings.maxOuts), usable / widthUm);
        DeckleCandidate c;
        c.deckleMm = deckleMm;
        c.outs = static_cast<int>(outs);
        c.runs = (blanks + outs - 1) / outs;
        const long long trimUm = deckleUm - outs * widthUm;
        c.trimCm = static_cast<double>(trimUm) / kMicrometresPerCm;
        c.trimPercent = static_cast<double>(trimUm) * 100 / static_cast<double>(deckleUm);
        // (d mm ÷ 10 ÷ n) cm × ℓ cm ÷ 10000, written with one division.
        c.chargedAreaM2 = deckleMm * lengthCm / (static_cast<double>(outs) * 100000);
        c.netAreaM2 = widthCm * lengthCm / 10000;
        c.runLengthM = static_cast<double>(c.runs) * lengthCm / 100;
        fit.candidates.push_back(c);
    }
    std::sort(fit.candidates.begin(), fit.candidates.end(),
              [](const DeckleCandidate& a, const DeckleCandidate& b) {
                  if (chargesLess(a, b))
                      return true;
                  if (chargesLess(b, a))
                      return false;
                  // The same blank length: the run lengths compare as the runs.
                  if (a.runs != b.runs)
                      return a.runs < b.runs;
                  return a.deckleMm < b.deckleMm;
              });
    if (fit.candidates.empty())
        fit.message = kNoDeckleFitsMessage;
    return fit;
}

std::vector<DeckleCandidate> leadingCandidates(const DeckleFit& fit, std::size_t count)
{
    const std::size_t n = std::min(count, fit.candidates.size());
    return {fit.candidates.begin(), fit.candidates.begin() + static_cast<std::ptrdiff_t>(n)};
}

double trimCost(const DeckleCandidate& candidate, double pricePerM2, long long pieces)
{
    return (candidate.chargedAreaM2 - candidate.netAreaM2) * pricePerM2 * static_cast<double>(pieces);
}

std::string deckleWidthText(int deckleMm, LengthUnit unit)
{
    const double cm = static_cast<double>(deckleMm) / 10;
    return trimTrailingZeros(formatLength(unit, fromCm(cm, unit))) + unitLabel(unit);
}

std::string deckleFitLine(const DeckleCandidate& candidate, LengthUnit unit)
{
    return "门幅 " + deckleWidthText(candidate.deckleMm, unit) + " × " + std::to_string(candidate.outs) +
           "开，修边 " + formatLength(unit, fromCm(candidate.trimCm, unit)) + unitLabel(unit) + "（" +
           formatFixed(candidate.trimPercent, 1) + "%）";
}

Json deckleCandidateJson(const DeckleCandidate& candidate)
{
    Json json = Json::object();
    json["deckleMm"] = candidate.deckleMm;
    json["outs"] = candidate.outs;
    json["trimCm"] = candidate.trimCm;
    json["trimPercent"] = candidate.trimPercent;
    json["chargedAreaM2"] = candidate.chargedAreaM2;
    json["netAreaM2"] = candidate.netAreaM2;
    json["runLengthM"] = candidate.runLengthM;
    return json;
}

} // namespace welmora
