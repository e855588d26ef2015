// The order sheet of records quoted with a corrugator width: the width and outs of each row in their own
// column beside the board size, each on one line, and the charged area in the totals.
#include "core/documents/order_sheet.h"
#include "core/records/saved_record.h"
#include "drawing/order_sheet_painter.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

using Layout = OrderSheetLayout;

RecordItem savedItem(const char* length, const char* width, const char* height, const char* quantity,
                     bool continuous)
{
    SavedRecordInputs inputs;
    inputs.request.length = length;
    inputs.request.width = width;
    inputs.request.height = height;
    inputs.request.ear = "4";
    inputs.request.edge = "0.4";
    inputs.request.spare = "0";
    inputs.request.quantity = quantity;
    inputs.request.unitPrice = "2.8";
    inputs.request.continuousCrease = continuous;
    inputs.request.style = continuous ? PaperBoxType::type2 : PaperBoxType::type1;
    inputs.material = "K=A 三层C";
    inputs.deckle = defaultDeckleSettings();
    const CalcOutcome outcome = calculate(inputs.request);
    EXPECT_TRUE(outcome.accepted());
    return RecordItem(buildSavedRecord(inputs, outcome, 1765700000000, 1), LengthUnit::cm, true);
}

TEST(OrderSheetDeckle, EachRowShowsItsWidthAndOutsOnOneLine)
{
#ifdef _WIN32
    GTEST_SKIP() << "measured with the Linux machine's fonts; under Wine the text is set in the fonts Wine "
                    "maps, with other widths (docs/windows.md)";
#endif
    const std::vector<RecordItem> items = {savedItem("60", "40", "30", "100", true),
                                           savedItem("30", "20", "10", "500", true),
                                           savedItem("50", "30", "20", "200", false)};
    OrderSheet sheet = orderSheetFromPayload(
        buildOrderPreviewPayload(items, LengthUnit::cm, {"宏达纸业", "王记", ""}, "2026-12-15 09:00"));
    sheet.orderNumber = "20261215-001";
    const OrderSheetPainter painter(sheet);
    const Layout& layout = painter.layout();
    ASSERT_EQ(layout.rows().size(), 4u);
    EXPECT_EQ(layout.rows()[0].cells[kDeckleColumn].lines, QStringList{QStringLiteral("门幅×开数")});
    // 70.4 across: 220 × 3; 30.4: 250 × 8; 50.4 in halves: 210 × 4 (52.5 cm charged a blank). Charged:
    // 100 × 1.496 + 500 × 0.325 + 400 × 0.441 = 488.5 m².
    const QString expected[] = {QStringLiteral("2200mm×3开"), QStringLiteral("2500mm×8开"),
                                QStringLiteral("2100mm×4开")};
    for (std::size_t r = 1; r < 4; ++r)
        EXPECT_EQ(layout.rows()[r].cells[kDeckleColumn].lines, QStringList{expected[r - 1]});
    QStringList texts;
    for (const Layout::Text& text : layout.texts())
        texts << text.text;
    EXPECT_TRUE(
        texts.contains(QStringLiteral("合计：1000 片\u3000总面积：471.04 ㎡\u3000计价面积：488.50 ㎡")))
        << texts.join(QLatin1Char('|')).toStdString();
    // Every value stays whole ("204cm*70.4cm", "2200mm×3开"): the card grows a little for the extra column.
    for (std::size_t r = 1; r < 4; ++r)
        EXPECT_EQ(layout.rows()[r].cells[1].lines.size(), 1) << r;
    EXPECT_GE(painter.size().width(), Layout::kWidth);
    EXPECT_LE(painter.size().width(), Layout::kWidth * 1.1);
    if (const QByteArray out = qgetenv("WELMORA_RENDER_DIR"); !out.isEmpty())
        painter.render(2).save(QString::fromUtf8(out) + QStringLiteral("/order_sheet_deckle.png"));
}

} // namespace
} // namespace welmora
