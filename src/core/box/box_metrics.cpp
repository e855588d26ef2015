#include "core/box/box_metrics.h"

#include "core/box/crease_rule.h"
#include "core/units/decimal.h"

#include <cmath>

namespace welmora {

std::optional<std::string> validateBoxMetricInput(const BoxLayoutInput& input, double edgeCm)
{
    // Comparisons with NaN are false, so a NaN passes every check as intended.
    const double l = input.length;
    const double w = input.width;
    const double h = input.height;
    const double e = input.ear;
    if (l <= 0 || w <= 0 || h <= 0)
        return "长、宽、高必须为正数";
    if (l < w)
        return "数据错误：长不能小于宽";
    if (e < 0)
        return "接口耳朵长度不能为负数";
    if (l > 300 || w > 300 || h > 200)
        return "长宽高超出常规范围，请输入合理尺寸";
    if (e > 60)
        return "接口耳朵长度超出常规范围";
    if (edgeCm < 0)
        return "总宽加的毛边不能为负数";
    return std::nullopt;
}

std::string formulaNumber(double value)
{
    // Only a rejected input gets here with such a value; the formula shows a dash, not 300 digits.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return "—";
    const bool whole = value == std::trunc(value);
    return formatFixed(value, whole ? 0 : 1);
}

BoxMetrics calculateBoxMetrics(const BoxLayoutInput& input, bool continuousCrease, PaperBoxType style,
                               double edgeCm, double quantity, double spareCm, double unitPrice)
{
    const double l = input.length;
    const double w = input.width;
    const double h = input.height;
    const double s = spareCm;
    double e = input.ear;
    if (e < 0 || std::isnan(e))
        e = continuousCrease ? 4.0 : 8.0;
    double edge = edgeCm;
    if (edge < 0 || std::isnan(edge))
        edge = continuousCrease ? 0.4 : 4.0;
    double n = quantity;
    if (n <= 0)
        n = 0;

    const std::string E = formulaNumber(e);
    const std::string S = formulaNumber(s);
    const std::string X = formulaNumber(edge);

    double expand = 0;
    double cut = 0;
    std::string text;
    // Styles 3 to 5 share the length run; their cut widths differ.
    const double overlapExpand = continuousCrease ? (l + w + s) * 2 + e : l + w + s + e;
    const std::string overlapHead =
        continuousCrease ? "[" + E + " + (长 + 宽 + " + S + ") × 2]" : "[" + E + " + 长 + 宽 + " + S + "]";
    switch (style) {
    case PaperBoxType::type1:
    case PaperBoxType::type2:
        expand = continuousCrease ? (s + l + w) * 2 + e : s + l + w + e;
        cut = w + h + edge;
        text = continuousCrease
                   ? "(( " + S + " + 长 + 宽 )*2+" + E + ") × (宽 + 高 + " + X + ") / 10000 × 数量"
                   : "(" + S + " + 长 + 宽 +" + E + ") × (宽 + 高 + " + X + ") / 10000 × 数量";
        break;
    case PaperBoxType::type3:
        expand = overlapExpand;
        cut = edge + w + h + w;
        text = overlapHead + " × [" + X + " + 宽 + 高 + 宽] ÷ 10000 × 数量";
        break;
    case PaperBoxType::type4:
        expand = overlapExpand;
        cut = edge + w + h + w / 2;
        text = overlapHead + " × [" + X + " + 宽 + 高 + 宽/2] ÷ 10000 × 数量";
        break;
    case PaperBoxType::type5:
        expand = overlapExpand;
        cut = edge + h + w / 2;
        text = overlapHead + " × [" + X + " + 高 + 宽/2] ÷ 10000 × 数量";
        break;
    case PaperBoxType::type6:
        // A plain sheet: no joint to glue, nothing folded, so no volume either.
        expand = l;
        cut = edge + w;
        text = "长 × [" + X + " + 宽] ÷ 10000 × 数量";
        break;
    case PaperBoxType::type7:
        expand = e + l + h * 2;
        cut = edge + w + h * 2;
        text = "[" + E + " + 长 + (高 × 2)] × [" + X + " + 宽 + (高 × 2)] ÷ 10000 × 数量";
        break;
    }

    BoxMetrics m;
    m.blanksPerBox = madeInHalves(style, continuousCrease) ? 2 : 1;
    if (m.blanksPerBox == 2)
        text += " × 2";
    m.expandSize = expand;
    m.cutSize = cut;
    m.area = expand * cut / 10000 * n * m.blanksPerBox;
    m.total = unitPrice * m.area;
    m.volume = style == PaperBoxType::type6 ? 0.0 : l * w * h / 1000000 * n;
    m.formulaText = std::move(text);
    m.edge = edge;
    return m;
}

} // namespace welmora
