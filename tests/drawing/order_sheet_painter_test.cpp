#include "core/documents/order_sheet.h"
#include "drawing/order_sheet_painter.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace welmora {
namespace {

using Layout = OrderSheetLayout;

OrderSheet sheetWithRows(int count, std::string note = "")
{
    OrderSheet sheet;
    sheet.title = "王记纸板订购单";
    sheet.supplier = "宏达纸业";
    sheet.now = "2024-03-07 09:05";
    for (int i = 0; i < count; ++i)
        sheet.rows.push_back({"30cm*20cm*10cm", "102.5cm*31cm", "10.3-10-10.3", "10cm", "K=K", "连做",
                              std::to_string(100 + i), note});
    return sheet;
}

// A saved calculation as the calculator stores it, at the largest sizes it accepts and with lengths
// whose texts are long in every unit.
RecordValues bigRecord(const char* boxType, bool continuous, double length, double width, double height)
{
    RecordValues r;
    r.id = "1";
    r.boxType = boxType;
    r.length = length;
    r.width = width;
    r.height = height;
    r.edge = 0.4;
    r.continuousCrease = continuous;
    r.expandSize = (length + width) * 2 + 4;
    r.cutSize = boxType == std::string("半包箱型") ? width * 1.5 + height + 0.4 : width + height + 0.4;
    r.quantity = 12345;
    r.material = "K=A 五层 BC楞";
    r.note = "加急，轻放；外箱印刷两色 Pantone 186C，交货前请电话 13800138000 联系";
    return r;
}

// What a number cell may never do: split a number over two lines, or lose part of it to "…". Its
// lines joined give the cell's text, and every line but the last ends with the "*" or "-" between
// two parts.
void expectUnbrokenNumbers(const Layout& layout, const std::string& context)
{
    const auto& rows = layout.rows();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            const QString text = QString::fromStdString(layout.sheet().rows[r - 1][c]);
            const QStringList& lines = rows[r].cells[c].lines;
            SCOPED_TRACE(context + " row " + std::to_string(r) + " cell " + text.toStdString() + " → " +
                         lines.join(QLatin1Char('|')).toStdString());
            EXPECT_EQ(lines.join(QString()), text);
            EXPECT_FALSE(lines.join(QString()).contains(QChar(0x2026)));
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                EXPECT_TRUE(lines[i].endsWith(QLatin1Char('*')) || lines[i].endsWith(QLatin1Char('-')));
                EXPECT_FALSE(lines[i + 1].startsWith(QLatin1Char('*')) ||
                             lines[i + 1].startsWith(QLatin1Char('-')));
            }
            // Every line fits in its column.
            for (const QString& line : lines)
                EXPECT_LE(Layout::textWidth(Layout::FontKind::body, line),
                          rows[r].cells[c].rect.width() - 2 * Layout::kCellPaddingX + 0.01);
        }
    }
}

TEST(OrderSheetLayout, NumbersAreNeverBrokenInAnyUnit)
{
#ifdef _WIN32
    GTEST_SKIP() << "the card's width follows its texts, measured with the Linux machine's fonts; under Wine "
                    "they are set in the fonts Wine maps (docs/windows.md)";
#endif
    for (const LengthUnit unit : {LengthUnit::cm, LengthUnit::m, LengthUnit::inch}) {
        OrderSheet sheet = orderSheetFromPayload(buildOrderPreviewPayload(
            {RecordItem(bigRecord("半包箱型", false, 299.99, 299.97, 199.93), unit, true),
             RecordItem(bigRecord("普通/平包箱型1", false, 30.5, 25.4, 20.3), unit, true),
             RecordItem(bigRecord("天地盖", true, 88.8, 64.4, 33.3), unit, true)},
            unit, {"宏达纸业", "王记", "2026-12-20"}, "2026-12-14 19:50"));
        // The card's own width, and narrow widths that force the sizes and creases to wrap.
        for (const double width : {Layout::kWidth, 420.0, 200.0}) {
            const Layout layout(sheet, width);
            expectUnbrokenNumbers(layout, std::string(unitName(unit)) + " at " + std::to_string(width));
            // Nothing is cut anywhere: every cell's lines hold its whole text.
            for (std::size_t r = 1; r < layout.rows().size(); ++r) {
                for (std::size_t c = 0; c < sheet.rows[r - 1].size(); ++c) {
                    QString text = QString::fromStdString(sheet.rows[r - 1][c]);
                    text.remove(QLatin1Char(' '));
                    EXPECT_EQ(layout.rows()[r].cells[c].lines.join(QString()).remove(QLatin1Char(' ')), text);
                }
            }
            if (width == 200.0) { // the unbreakable parts need more: the card grows instead
                EXPECT_GT(layout.size().width(), 200.0);
            }
        }
        if (const QByteArray out = qgetenv("WELMORA_RENDER_DIR"); !out.isEmpty()) {
            OrderSheetPainter(sheet)
                .render(OrderSheetPainter::kStoredPixelRatio)
                .save(QString::fromUtf8(out) + QStringLiteral("/order_sheet_%1.png")
                                                   .arg(QString::fromStdString(std::string(unitName(unit)))));
        }
    }
}

TEST(OrderSheetLayout, ColumnsTakeTheWidthTheirContentNeeds)
{
#ifdef _WIN32
    GTEST_SKIP() << "measured with the Linux machine's fonts; under Wine the text is set in the fonts Wine "
                    "maps, with other widths (docs/windows.md)";
#endif
    OrderSheet sheet = sheetWithRows(2);
    const Layout wide(sheet);
    // Everything fits on one line: every filled cell has one line and the columns fill the table.
    for (std::size_t r = 0; r < wide.rows().size(); ++r)
        for (const Layout::Cell& cell : wide.rows()[r].cells)
            EXPECT_LE(cell.lines.size(), 1);
    EXPECT_TRUE(wide.rows()[1].cells[7].lines.isEmpty()); // the empty note
    double sum = 0;
    for (const double w : wide.columnWidths())
        sum += w;
    EXPECT_NEAR(sum, wide.tableRect().width() - 2 * Layout::kBorder, 1e-6);
    // The size column holds more text than the height column, so it is wider.
    EXPECT_GT(wide.columnWidths()[0], wide.columnWidths()[3]);

    // A long note takes the room the others leave and wraps, never cut; the row grows with it.
    sheet.rows[0][7] = "这是一段很长很长的备注文字，说明纸板的特殊要求和交货时间，还有更多的内容要写，"
                       "再多写一些，直到一行放不下为止";
    const Layout wrapped(sheet);
    const QStringList note = wrapped.rows()[1].cells[7].lines;
    EXPECT_GT(note.size(), 1);
    EXPECT_EQ(note.join(QString()), QString::fromStdString(sheet.rows[0][7]));
    EXPECT_GT(wrapped.rows()[1].rect.height(), wrapped.rows()[2].rect.height());
    EXPECT_EQ(wrapped.size().width(), Layout::kWidth);

    // A row has as many filled cells as its list has texts; the rest stay empty.
    OrderSheet uneven = sheetWithRows(0);
    uneven.rows = {{"甲", "乙"}, {}};
    const OrderSheetPainter unevenPainter(uneven);
    EXPECT_EQ(unevenPainter.cellLines(1, 1), QStringList{QStringLiteral("乙")});
    EXPECT_TRUE(unevenPainter.cellLines(1, 2).isEmpty());
    EXPECT_EQ(unevenPainter.rowRects().size(), 3u);
}

TEST(OrderSheetLayout, OrderLinesAndTotals)
{
    OrderSheet sheet = sheetWithRows(3);
    sheet.orderNumber = "20261214-001";
    sheet.deliveryDate = "2026-12-20";
    sheet.totalPieces = 303;
    sheet.totalArea = 12.5;
    const Layout layout(sheet);
    QStringList texts;
    for (const Layout::Text& text : layout.texts())
        texts << text.text;
    for (const QString& expected :
         {QStringLiteral("订单编号：20261214-001"), QStringLiteral("订购时间：2024-03-07 09:05"),
          QStringLiteral("供应商：宏达纸业"), QStringLiteral("交货日期：2026-12-20"),
          QStringLiteral("纸板单位：cm"), QStringLiteral("合计：303 片\u3000总面积：12.50 ㎡")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    // The totals sit under the table.
    EXPECT_GT(layout.texts().back().topLeft.y(), layout.tableRect().bottom());
    // Without an order number, delivery date or totals those lines are left out.
    QStringList plain;
    const Layout bare(sheetWithRows(1));
    for (const Layout::Text& text : bare.texts())
        plain << text.text;
    EXPECT_FALSE(plain.join(QString()).contains(QStringLiteral("订单编号")));
    EXPECT_FALSE(plain.join(QString()).contains(QStringLiteral("交货日期")));
    EXPECT_FALSE(plain.join(QString()).contains(QStringLiteral("合计")));
}

TEST(OrderSheetPainter, CardGrowsWithItsRows)
{
#ifdef _WIN32
    GTEST_SKIP() << "the card's width follows its texts, measured with the Linux machine's fonts; under Wine "
                    "they are set in the fonts Wine maps (docs/windows.md)";
#endif
    const OrderSheetPainter empty(sheetWithRows(0));
    EXPECT_EQ(empty.size(), QSizeF(Layout::kWidth, Layout::kMinHeight));
    ASSERT_EQ(empty.rowRects().size(), 1u); // the header row only
    EXPECT_EQ(empty.tableRect().left(), Layout::kPadding);
    EXPECT_EQ(empty.tableRect().width(), Layout::kWidth - 2 * Layout::kPadding);

    const OrderSheetPainter few(sheetWithRows(3));
    EXPECT_EQ(few.size(), QSizeF(Layout::kWidth, Layout::kMinHeight));
    ASSERT_EQ(few.rowRects().size(), 4u);
    EXPECT_EQ(few.rowRects()[1].top(), few.rowRects()[0].bottom());

    const OrderSheetPainter many(sheetWithRows(100));
    EXPECT_GT(many.size().height(), Layout::kMinHeight);
    EXPECT_DOUBLE_EQ(many.size().height(), many.tableRect().bottom() + Layout::kPadding);
    EXPECT_DOUBLE_EQ(many.tableRect().bottom(), many.rowRects().back().bottom() + 1);
}

TEST(OrderSheetPainter, LongNamesStayOnTheCard)
{
#ifdef _WIN32
    GTEST_SKIP() << "the card's width follows its texts, measured with the Linux machine's fonts; under Wine "
                    "they are set in the fonts Wine maps (docs/windows.md)";
#endif
    OrderSheet sheet = sheetWithRows(2, "加急");
    const double tableTop = OrderSheetPainter(sheet).tableRect().top();
    sheet.title = "广州市番禺区大石街道某某某某包装制品有限公司第三分厂纸板订购单";
    sheet.supplier = "东莞市长安镇某某某某某某某某纸业有限公司（业务二部）第三车间";
    sheet.unitLabel = "m";
    const OrderSheetPainter painter(sheet);
    // The title and the supplier take more lines instead of running off the card.
    EXPECT_GT(painter.tableRect().top(), tableTop);
    EXPECT_EQ(painter.size().width(), Layout::kWidth);
    for (const Layout::Text& text : painter.layout().texts()) {
        const Layout::FontKind kind = text.font;
        EXPECT_LE(text.topLeft.x() + Layout::textWidth(kind, text.text),
                  Layout::kWidth - Layout::kPadding + 0.01)
            << text.text.toStdString();
    }
    if (const QByteArray out = qgetenv("WELMORA_RENDER_DIR"); !out.isEmpty())
        painter.render(2).save(QString::fromUtf8(out) + QStringLiteral("/order_sheet_long.png"));
}

TEST(OrderSheetPainter, PngIsTheRenderedCard)
{
#ifdef _WIN32
    GTEST_SKIP() << "the card's width follows its texts, measured with the Linux machine's fonts; under Wine "
                    "they are set in the fonts Wine maps (docs/windows.md)";
#endif
    const OrderSheetPainter painter(sheetWithRows(5));
    EXPECT_EQ(OrderSheetPainter::storedPixelRatio(1), 2);
    EXPECT_EQ(OrderSheetPainter::storedPixelRatio(3), 3);
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = painter.render(ratio);
        EXPECT_EQ(image.size(), QSize(static_cast<int>(Layout::kWidth * ratio),
                                      static_cast<int>(Layout::kMinHeight * ratio)));
        QByteArray png = painter.renderPng(ratio);
        ASSERT_FALSE(png.isEmpty());
        QBuffer buffer(&png);
        QImageReader reader(&buffer, "png");
        const QImage decoded = reader.read();
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32),
                  image.convertToFormat(QImage::Format_ARGB32));

        // White card, grey header strip, dark table border, transparent outside the rounded corner.
        const auto at = [&](double x, double y) {
            return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
        };
        EXPECT_EQ(at(0, 0).alpha(), 0);
        EXPECT_EQ(at(10, 800), QColor(Qt::white));
        const QRectF header = painter.rowRects()[0];
        EXPECT_EQ(at(header.left() + 2, header.top() + 2), QColor(0xEE, 0xEE, 0xEE));
        EXPECT_LT(at(Layout::kPadding + 0.5, painter.tableRect().center().y()).lightness(), 100);
    }
    if (const QByteArray out = qgetenv("WELMORA_RENDER_DIR"); !out.isEmpty())
        painter.render(2).save(QString::fromUtf8(out) + QStringLiteral("/order_sheet.png"));
}

} // namespace
} // namespace welmora
