#include "core/documents/preview_detail_table.h"

#include "core/base/text_utils.h"
#include "core/box/crease_rule.h"
#include "core/units/units.h"

namespace welmora {

namespace {

std::string orDash(std::string_view text)
{
    std::string trimmed = trim(text);
    return trimmed.empty() ? std::string("-") : trimmed;
}

std::string effectiveWord(std::string_view styleWord)
{
    std::string word = trim(styleWord);
    return word.empty() ? std::string("普通") : word;
}

} // namespace

std::string previewNumber(LengthUnit unit, double value)
{
    if (value == 0)
        return "0";
    return trimTrailingZeros(formatLength(unit, value));
}

std::string previewNumberList(LengthUnit unit, const std::vector<double>& values)
{
    if (values.empty())
        return "-";
    std::string text;
    for (double value : values) {
        if (!text.empty())
            text += "-";
        text += previewNumber(unit, value);
    }
    return text;
}

std::string previewBoxTypeText(std::string_view styleWord, bool continuousCrease)
{
    const std::string word = effectiveWord(styleWord);
    std::string label;
    if (word == "有地无盖" || word == "有底无盖")
        label = "有底无盖箱型";
    else
        label = word + "箱型"; // "普通" … "其他" and any other word read the same way
    const std::string middle = word == "普通" ? std::string("平包") : word;
    return label + "-" + middle + "-" + (continuousCrease ? "连做" : "不连做");
}

std::string previewSizeText(LengthUnit unit, std::initializer_list<double> values)
{
    std::string text;
    for (double value : values) {
        if (!text.empty())
            text += "*";
        text += trimTrailingZeros(formatLength(unit, value));
    }
    return text + unitLabel(unit);
}

std::string previewDateText(const LocalDateTime& date)
{
    return std::to_string(date.year) + "年" + std::to_string(date.month) + "月" + std::to_string(date.day) +
           "号";
}

PreviewDetailTable buildPreviewDetailTable(const PreviewDetailInputs& in)
{
    const LengthUnit unit = in.unit;
    const double L = fromCm(in.input.length, unit);
    const double W = fromCm(in.input.width, unit);
    const double H = fromCm(in.input.height, unit);
    const std::string word = effectiveWord(in.styleWord);
    const PaperBoxType style = typeFromBoxType(word, in.continuousCrease);

    PreviewDetailTable table;
    // The parts from the joint end, adding up to the blank's expanded length as printed.
    table.horizontalCreases =
        displayLengthParts(lengthParts(style, madeInHalves(style, in.continuousCrease), in.input.length,
                                       in.input.width, in.input.ear, in.metrics.expandSize),
                           in.metrics.expandSize, unit);
    table.verticalCreases =
        displayCreaseParts(style, creaseParts(style, in.input.width, in.input.height, in.metrics.cutSize),
                           in.metrics.cutSize, unit);

    const std::string boxSize = previewSizeText(unit, {L, W, H});
    const std::string boardSize =
        previewSizeText(unit, {fromCm(in.metrics.expandSize, unit), fromCm(in.metrics.cutSize, unit)});
    table.rows = {
        {"客户名称", orDash(in.userName), "数量", orDash(in.quantity)},
        {"纸箱类型", previewBoxTypeText(word, in.continuousCrease), "材质", orDash(in.material)},
        {"纸箱规格", boxSize, "日期", previewDateText(in.today)},
        {"纸板规格", boardSize, "", ""},
        {"横向压线", previewNumberList(unit, table.horizontalCreases), "", ""},
        {"纵向压线", previewNumberList(unit, table.verticalCreases), "", ""},
        {"备注", orDash(in.note), "", ""},
    };
    return table;
}

} // namespace welmora
