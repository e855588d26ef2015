#include "core/documents/record_detail_table.h"

#include "core/base/json.h"
#include "core/base/text_utils.h"
#include "core/box/crease_rule.h"
#include "core/corrugator/deckle_fit.h"
#include "core/records/record_grade.h"
#include "core/records/saved_record.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <initializer_list>

namespace welmora {

namespace {

std::string orDash(const std::optional<std::string>& text)
{
    const std::string trimmed = text ? trim(*text) : std::string();
    return trimmed.empty() ? std::string("-") : trimmed;
}

// Whether the record was priced by the charged width of the plant's deckle ("按门幅计价").
bool pricedByDeckle(const RecordValues& record)
{
    if (!record.payloadJson)
        return false;
    const Json payload = Json::parse(*record.payloadJson, nullptr, false);
    if (payload.is_discarded() || !payload.is_object())
        return false;
    const auto fit = payload.find("deckleFit");
    if (fit == payload.end() || !fit->is_object())
        return false;
    const auto mode = fit->find("priceMode");
    return mode != fit->end() && mode->is_string() &&
           mode->get<std::string>() == chargeModeLabel(DeckleChargeMode::deckle);
}

} // namespace

std::string recordStyleWord(std::string_view boxType)
{
    const std::string title = trim(boxType);
    for (const char* word : {"全包", "半包", "天地盖", "有底无盖"})
        if (title.find(word) != std::string::npos)
            return word;
    return "普通";
}

std::string recordBoxTypeText(std::string_view styleWord, bool continuousCrease)
{
    const std::string middle = styleWord == "普通" ? std::string("普通压线") : std::string(styleWord);
    return "平包箱型-" + middle + "-" + (continuousCrease ? "连做" : "不连做");
}

PreviewDetailTable buildRecordDetailTable(const RecordValues& record, LengthUnit unit,
                                          const LocalDateTime& date)
{
    const double L = fromCm(record.length, unit);
    const double W = fromCm(record.width, unit);
    const double H = fromCm(record.height, unit);
    const std::string word = recordStyleWord(record.boxType);
    const PaperBoxType style = recordBoxStyle(record.boxType, record.continuousCrease);
    const bool halves = madeInHalves(style, record.continuousCrease);

    PreviewDetailTable table;
    const double expand = recordExpandLength(style, halves, record.length, record.width, record.height,
                                             record.ear, record.expandSize);
    table.horizontalCreases = displayLengthParts(
        lengthParts(style, halves, record.length, record.width, record.ear, expand), expand, unit);
    const double cut = recordCutWidth(style, record.width, record.height, record.edge, record.cutSize);
    table.verticalCreases =
        displayCreaseParts(style, creaseParts(style, record.width, record.height, cut), cut, unit);

    const std::string quantity = record.quantity > 0 ? formatFixed(record.quantity, 0) : std::string("-");
    const std::string material = trim(record.material);
    table.rows = {
        {"客户名称", orDash(record.customer), "数量", quantity},
        {"纸箱类型", recordBoxTypeText(word, record.continuousCrease), "材质",
         material.empty() ? "-" : material},
        {"纸箱规格", previewSizeText(unit, {L, W, H}), "日期", previewDateText(date)},
        {"纸板规格", previewSizeText(unit, {fromCm(record.expandSize, unit), fromCm(record.cutSize, unit)}),
         pricedByDeckle(record) ? "计价面积" : "面积", formatFixed(record.area, 2) + " ㎡"},
        {"横向压线", previewNumberList(unit, table.horizontalCreases), "", ""},
        {"纵向压线", previewNumberList(unit, table.verticalCreases), "", ""},
        {"备注", orDash(recordUserNote(record.note)), "", ""},
        {"单价", formatFixed(record.unitPrice, 3) + " 元/㎡", "总价", formatMoney(record.total) + " 元"},
    };
    if (recordCountsOneHalf(record))
        table.rows.push_back({"说明", kOneHalfRecordNote, "", ""});
    for (PreviewDetailRow& row : gradeDetailRows(recordGradeQuote(record)))
        table.rows.push_back(std::move(row));
    return table;
}

} // namespace welmora
