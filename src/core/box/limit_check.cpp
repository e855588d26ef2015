#include "core/box/limit_check.h"

#include "core/units/decimal.h"
#include "core/units/units.h"

namespace welmora {

std::string buildLimitExceededMessage(bool lengthOver, LengthUnit unit, bool widthOver, double lengthLimit,
                                      double cut, double expanded, double widthLimit)
{
    const std::string u = unitLabel(unit);
    auto f = [&](double v) { return formatLength(unit, v); };
    if (lengthOver && widthOver) {
        return "尺寸超限：当前 " + f(expanded) + " × " + f(cut) + " " + u + "，限制 " + f(lengthLimit) +
               " × " + f(widthLimit) + " " + u + "，请查看纸箱尺寸。";
    }
    if (widthOver)
        return "宽度超限：当前裁切宽度 " + f(cut) + " " + u + "，限制 " + f(widthLimit) + " " + u +
               "，请查看纸箱尺寸。";
    return "长度超限：当前展开长度 " + f(expanded) + " " + u + "，限制 " + f(lengthLimit) + " " + u +
           "，请查看纸箱尺寸。";
}

std::string buildOrderSizeText(LengthUnit unit, double cutCm, double expandedCm)
{
    return trimTrailingZeros(formatLength(unit, fromCm(expandedCm, unit))) + "*" +
           trimTrailingZeros(formatLength(unit, fromCm(cutCm, unit)));
}

std::string buildSizeText(LengthUnit unit, double expandedCm, double cutCm)
{
    const std::string u = unitLabel(unit);
    return formatLength(unit, fromCm(expandedCm, unit)) + " " + u + " × " +
           formatLength(unit, fromCm(cutCm, unit)) + " " + u;
}

std::string resultSizeText(LengthUnit unit, const BoxMetrics& metrics)
{
    const std::string size = buildSizeText(unit, metrics.expandSize, metrics.cutSize);
    if (metrics.blanksPerBox <= 1)
        return size;
    return "单片 " + size + "，每箱 " + std::to_string(metrics.blanksPerBox) + " 片";
}

std::optional<std::string> checkMachineLimits(LengthUnit unit, const BoxMetrics& metrics,
                                              bool continuousCrease, std::string_view lengthLimitText,
                                              std::string_view widthLimitText)
{
    const double lengthLimit = parseDecimal(lengthLimitText).value_or(0.0);
    const double widthLimit = parseDecimal(widthLimitText).value_or(0.0);
    const double shownExpanded = visibleLengthValue(unit, fromCm(metrics.expandSize, unit));
    const double shownCut = visibleLengthValue(unit, fromCm(metrics.cutSize, unit));
    const bool lengthOver =
        continuousCrease && lengthLimit > 0 && shownExpanded > visibleLengthValue(unit, lengthLimit);
    const bool widthOver = widthLimit > 0 && shownCut > visibleLengthValue(unit, widthLimit);
    if (!lengthOver && !widthOver)
        return std::nullopt;
    return buildLimitExceededMessage(lengthOver, unit, widthOver, lengthLimit, shownCut, shownExpanded,
                                     widthLimit);
}

} // namespace welmora
