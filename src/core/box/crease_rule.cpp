#include "core/box/crease_rule.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

bool contains(std::string_view text, std::string_view word)
{
    return text.find(word) != std::string_view::npos;
}

double powerOfTen(int decimals)
{
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    return scale;
}

// A length in whole steps of the unit's last decimal, rounded as the program prints it (ties away from
// zero on the exact binary value).
long long ticks(double value, int decimals)
{
    const std::optional<double> shown = parseDecimal(formatFixed(value, decimals));
    return shown && std::isfinite(*shown) ? std::llround(*shown * powerOfTen(decimals)) : 0;
}

} // namespace

namespace {

// The parts' sum without any allowance: what the box itself needs across the blank.
double nominalWidth(PaperBoxType style, double w, double h)
{
    switch (style) {
    case PaperBoxType::type1:
    case PaperBoxType::type2:
        return w + h;
    case PaperBoxType::type3:
        return 2 * w + h;
    case PaperBoxType::type4:
        return w / 2 + h + w;
    case PaperBoxType::type5:
        return h + w / 2;
    case PaperBoxType::type6:
        return w;
    case PaperBoxType::type7:
        return 2 * h + w;
    }
    return w + h;
}

} // namespace

std::vector<double> creaseParts(PaperBoxType style, double width, double height, double cutWidth)
{
    const double w = width;
    const double h = height;
    const double a = cutWidth - nominalWidth(style, w, h);
    switch (style) {
    case PaperBoxType::type1:
    case PaperBoxType::type2:
        return {w / 2 + a / 2, h, w / 2 + a / 2};
    case PaperBoxType::type3:
        return {w + a / 2, h, w + a / 2};
    case PaperBoxType::type4:
        return {w / 2 + a / 2, h, w + a / 2};
    case PaperBoxType::type5:
        return {h, w / 2 + a};
    case PaperBoxType::type6:
        return {};
    case PaperBoxType::type7:
        return {h + a / 2, w, h + a / 2};
    }
    return {};
}

double recordCutWidth(PaperBoxType style, double width, double height, double edge, double storedCutWidth)
{
    if (storedCutWidth > 0 && std::isfinite(storedCutWidth))
        return storedCutWidth;
    return nominalWidth(style, width, height) + edge;
}

std::vector<double> displayCreaseParts(PaperBoxType style, const std::vector<double>& partsCm,
                                       double cutWidthCm, LengthUnit unit)
{
    const int decimals = unitDecimals(unit);
    std::vector<long long> steps;
    long long sum = 0;
    for (const double part : partsCm) {
        steps.push_back(ticks(fromCm(part, unit), decimals));
        sum += steps.back();
    }
    // The flaps: the single flap of the open tray, else the outer parts (the tray's walls included).
    std::vector<std::size_t> flaps;
    if (style == PaperBoxType::type5 && steps.size() == 2)
        flaps = {1};
    else if (steps.size() >= 2)
        flaps = {steps.size() - 1, 0};
    long long missing = steps.empty() ? 0 : ticks(fromCm(cutWidthCm, unit), decimals) - sum;
    for (std::size_t i = 0; missing != 0 && !flaps.empty(); ++i) {
        const long long step = missing > 0 ? 1 : -1;
        steps[flaps[i % flaps.size()]] += step;
        missing -= step;
    }
    const double scale = powerOfTen(decimals);
    std::vector<double> shown;
    for (const long long step : steps)
        shown.push_back(static_cast<double>(step) / scale);
    return shown;
}

std::string creaseText(const std::vector<double>& displayParts, LengthUnit unit)
{
    if (displayParts.empty())
        return "-";
    const int decimals = unitDecimals(unit);
    std::string text;
    for (const double part : displayParts) {
        if (!text.empty())
            text += '-';
        text += trimTrailingZeros(formatFixed(part, decimals));
    }
    return text;
}

std::vector<double> lengthParts(PaperBoxType style, bool halves, double length, double width, double ear,
                                double expandLength)
{
    const double l = length;
    const double w = width;
    switch (style) {
    case PaperBoxType::type6:
        return {};
    case PaperBoxType::type7: {
        const double wall = (expandLength - l) / 2;
        return {wall, l, wall};
    }
    case PaperBoxType::type1:
    case PaperBoxType::type2:
    case PaperBoxType::type3:
    case PaperBoxType::type4:
    case PaperBoxType::type5:
        break;
    }
    const double panels = halves ? 2 : 4;
    const double share = (expandLength - ear - (halves ? l + w : 2 * (l + w))) / panels;
    if (halves)
        return {ear, l + share, w + share};
    return {ear, l + share, w + share, l + share, w + share};
}

double recordExpandLength(PaperBoxType style, bool halves, double length, double width, double height,
                          double ear, double storedExpandLength)
{
    if (storedExpandLength > 0 && std::isfinite(storedExpandLength))
        return storedExpandLength;
    switch (style) {
    case PaperBoxType::type6:
        return length;
    case PaperBoxType::type7:
        return ear + length + 2 * height;
    default:
        return ear + (halves ? length + width : 2 * (length + width));
    }
}

std::vector<double> displayLengthParts(const std::vector<double>& partsCm, double expandCm, LengthUnit unit)
{
    const int decimals = unitDecimals(unit);
    std::vector<long long> steps;
    long long sum = 0;
    for (const double part : partsCm) {
        steps.push_back(ticks(fromCm(part, unit), decimals));
        sum += steps.back();
    }
    if (!steps.empty())
        steps.back() += ticks(fromCm(expandCm, unit), decimals) - sum;
    const double scale = powerOfTen(decimals);
    std::vector<double> shown;
    for (const long long step : steps)
        shown.push_back(static_cast<double>(step) / scale);
    return shown;
}

PaperBoxType recordBoxStyle(std::string_view boxType, bool continuousCrease)
{
    const std::string t = trim(boxType);
    if (contains(t, "天地盖"))
        return PaperBoxType::type7;
    if (contains(t, "有底无盖") || contains(t, "有地无盖") || contains(t, "有盖无底"))
        return PaperBoxType::type5;
    if (contains(t, "全包"))
        return PaperBoxType::type3;
    if (contains(t, "半包"))
        return PaperBoxType::type4;
    if (contains(t, "其他"))
        return PaperBoxType::type6;
    return continuousCrease ? PaperBoxType::type2 : PaperBoxType::type1;
}

bool madeInHalves(PaperBoxType style, bool continuousCrease)
{
    return !continuousCrease && style != PaperBoxType::type6 && style != PaperBoxType::type7;
}

long long orderPieces(PaperBoxType style, bool continuousCrease, double quantity)
{
    if (!std::isfinite(quantity))
        return 0;
    // Far beyond any order, and small enough that doubling stays a whole number of the type.
    constexpr double kMaxBoxes = 1e15;
    const long long boxes = ticks(std::clamp(quantity, -kMaxBoxes, kMaxBoxes), 0);
    return madeInHalves(style, continuousCrease) ? boxes * 2 : boxes;
}

} // namespace welmora
