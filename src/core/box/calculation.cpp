#include "core/box/calculation.h"

#include "core/base/text_utils.h"
#include "core/box/limit_check.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <array>
#include <cmath>

namespace welmora {

namespace {

// Results of accepted inputs stay far below this; anything above it is shown as "—".
constexpr double kLargestShownResult = 1e21;

// Above the top of a range; a value typed in m or inch that lands on the top in cm within rounding of
// the unit's factor still counts as on it.
bool beyond(double value, double max)
{
    return !std::isfinite(value) || value > max * (1 + 1e-12);
}

// The length in cm that a length typed in `unit` stands for: the cm text it converts to when the unit
// is switched back (3.15 inch → 8.0 cm, 23.62 inch → 60.0 cm, 10.13 inch → 25.73 cm), so that a length
// shown in inch or m after a unit switch computes as the cm length it came from, not as its rounded
// display (3.15 inch would be 8.001 cm). The two differ by less than the last shown digit.
double lengthCm(double value, LengthUnit unit)
{
    const double plain = toCm(value, unit);
    if (unit == LengthUnit::cm || !std::isfinite(plain))
        return plain;
    return parseDecimal(formatInputLength(formatShortest(value), unit, LengthUnit::cm)).value_or(plain);
}

} // namespace

std::string calcFieldLabel(CalcField field)
{
    switch (field) {
    case CalcField::length:
        return "长";
    case CalcField::width:
        return "宽";
    case CalcField::height:
        return "高";
    case CalcField::ear:
        return "接口加的长度";
    case CalcField::edge:
        return "总宽加的毛边";
    case CalcField::spare:
        return "备用参数";
    case CalcField::quantity:
        return "数量";
    case CalcField::unitPrice:
        return "单价";
    }
    return "";
}

std::string notANumberMessage(CalcField field)
{
    return "请输入数字：" + calcFieldLabel(field);
}

std::optional<double> readCalcNumber(CalcField field, std::string_view text)
{
    if (trimView(text).empty())
        return 0.0;
    return parseUserNumber(text, field == CalcField::quantity);
}

CalcOutcome calculate(const CalcRequest& request)
{
    CalcOutcome out;
    const std::array<std::pair<CalcField, const std::string*>, 8> texts{{
        {CalcField::length, &request.length},
        {CalcField::width, &request.width},
        {CalcField::height, &request.height},
        {CalcField::ear, &request.ear},
        {CalcField::edge, &request.edge},
        {CalcField::spare, &request.spare},
        {CalcField::quantity, &request.quantity},
        {CalcField::unitPrice, &request.unitPrice},
    }};
    std::array<double, 8> values{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto [field, text] = texts[i];
        const auto value = readCalcNumber(field, *text);
        if (!value && !out.notANumber)
            out.notANumber = field;
        values[i] = value.value_or(0.0);
    }
    const auto cm = [&](std::size_t i) { return lengthCm(values[i], request.unit); };
    out.input = BoxLayoutInput{cm(0), cm(1), cm(2), cm(3)};
    out.edgeCm = cm(4);
    out.spareCm = cm(5);
    out.quantity = values[6];
    out.unitPrice = values[7];
    out.metrics = calculateBoxMetrics(out.input, request.continuousCrease, request.style, out.edgeCm,
                                      out.quantity, out.spareCm, out.unitPrice);

    const BoxMetrics& m = out.metrics;
    const auto finite = [](double v) { return std::isfinite(v); };
    if (out.notANumber)
        out.message = notANumberMessage(*out.notANumber);
    else if (auto sizes = validateBoxMetricInput(out.input, out.edgeCm))
        out.message = std::move(sizes);
    else if (beyond(out.edgeCm, kMaxEdgeCm))
        out.message = "总宽加的毛边超出常规范围";
    else if (beyond(std::fabs(out.spareCm), kMaxSpareCm))
        out.message = "备用参数超出常规范围";
    else if (out.quantity <= 0)
        out.message = "数量必须大于 0";
    else if (beyond(out.quantity, kMaxQuantity))
        out.message = std::string(kTooLargeMessage) + "：数量不能超过 1000000000";
    else if (out.unitPrice < 0)
        out.message = "单价不能为负数";
    else if (beyond(out.unitPrice, kMaxUnitPrice))
        out.message = std::string(kTooLargeMessage) + "：单价不能超过 1000000000";
    else if (!finite(m.expandSize) || !finite(m.cutSize) || !finite(m.area) || !finite(m.total) ||
             !finite(m.volume))
        out.message = std::string(kTooLargeMessage) + "，无法计算";
    else if (m.expandSize <= 0 || m.cutSize <= 0)
        out.message = "计算结果无效：展开尺寸必须为正数，请检查备用参数";
    else if (m.area <= 0 || (m.volume <= 0 && request.style != PaperBoxType::type6) || m.total < 0)
        out.message = "计算结果无效：面积和体积必须为正数";

    if (out.message) {
        out.severity = startsWith(*out.message, kDataErrorPrefix) ? Severity::Error : Severity::Info;
        return out;
    }
    out.limitMessage = checkMachineLimits(request.unit, m, request.continuousCrease, request.lengthLimit,
                                          request.widthLimit);
    if (out.limitMessage)
        out.severity = Severity::Error;
    return out;
}

std::optional<UserMessage> CalcOutcome::notice() const
{
    if (message)
        return UserMessage{severity, *message};
    if (limitMessage)
        return UserMessage{severity, *limitMessage};
    return std::nullopt;
}

std::string formatResultNumber(double value, int decimals)
{
    if (!std::isfinite(value) || std::fabs(value) >= kLargestShownResult)
        return "—";
    return formatFixed(value, decimals);
}

std::string formatResultMoney(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= kLargestShownResult)
        return "—";
    return formatMoney(value, 2);
}

} // namespace welmora
