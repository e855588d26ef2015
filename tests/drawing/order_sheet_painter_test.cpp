#include "drawing/order_sheet_painter.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace welmora {
namespace {

OrderSheet sheetWithRows(int count, std::string note = "")
{
    OrderSheet sheet;
    sheet.title = "王记纸板订购单";
    sheet.supplier = "宏达纸业";
    sheet.now = "2024-03-07 09:05";
    for (int i = 0; i < count; ++i)
        sheet.rows.push_back(
            {"30cm*20cm*10cm", "102.5cm*31cm", "10.3-10-10.3", "10cm", "K=K", std::to_string(100 + i), note});
    return sheet;
}

TEST(OrderSheetPainter, CardGrowsWithItsRowsFrom792)
{
    const OrderSheetPainter empty(sheetWithRows(0));
    EXPECT_EQ(empty.size(), QSizeF(560, 792));
    ASSERT_EQ(empty.rowRects().size(), 1u); // the header row only
    EXPECT_EQ(empty.tableRect().left(), 24);
    EXPECT_EQ(empty.tableRect().width(), 512);

    const OrderSheetPainter few(sheetWithRows(3));
    EXPECT_EQ(few.size(), QSizeF(560, 792));
    ASSERT_EQ(few.rowRects().size(), 4u);
    EXPECT_EQ(few.rowRects()[1].top(), few.rowRects()[0].bottom());

    const OrderSheetPainter many(sheetWithRows(100));
    EXPECT_GT(many.size().height(), 792);
    EXPECT_DOUBLE_EQ(many.size().height(), many.tableRect().bottom() + 24);
    EXPECT_DOUBLE_EQ(many.tableRect().bottom(), many.rowRects().back().bottom() + 1);
}

TEST(OrderSheetPainter, CellsKeepTwoLinesWithAnEllipsis)
{
    const std::string longNote =
        "这是一段很长很长的备注文字，说明纸板的特殊要求和交货时间，还有更多的内容要写";
    const OrderSheetPainter painter(sheetWithRows(2, longNote));
    const QStringList note = painter.cellLines(1, 6);
    ASSERT_EQ(note.size(), 2);
    EXPECT_TRUE(note[1].endsWith(QChar(0x2026))) << note[1].toStdString();
    EXPECT_EQ(painter.cellLines(1, 4), QStringList{QStringLiteral("K=K")});
    EXPECT_EQ(painter.cellLines(0, 0), QStringList{QStringLiteral("纸箱尺寸")});
    // A row with a two-line cell is taller than one of short texts.
    OrderSheet mixed = sheetWithRows(0);
    mixed.rows = {{"甲", longNote}, {"甲", "乙"}};
    const OrderSheetPainter mixedPainter(mixed);
    EXPECT_GT(mixedPainter.rowRects()[1].height(), mixedPainter.rowRects()[2].height());

    // A row has as many cells as its list has texts.
    OrderSheet uneven = sheetWithRows(0);
    uneven.rows = {{"甲", "乙"}, {}};
    const OrderSheetPainter unevenPainter(uneven);
    EXPECT_EQ(unevenPainter.cellLines(1, 1), QStringList{QStringLiteral("乙")});
    EXPECT_EQ(unevenPainter.rowRects().size(), 3u);
}

TEST(OrderSheetPainter, LongNamesStayOnTheCard)
{
    OrderSheet sheet = sheetWithRows(2, "加急");
    const double tableTop = OrderSheetPainter(sheet).tableRect().top();
    sheet.title = "广州市番禺区大石街道某某某某包装制品有限公司第三分厂纸板订购单";
    sheet.supplier = "东莞市长安镇某某某某某某某某纸业有限公司（业务二部）";
    sheet.unitLabel = "m";
    const OrderSheetPainter painter(sheet);
    // The title takes a second line instead of running off the card.
    EXPECT_GT(painter.tableRect().top(), tableTop);
    EXPECT_EQ(painter.size().width(), 560);
    if (const QByteArray out = qgetenv("WELMORA_RENDER_DIR"); !out.isEmpty())
        painter.render(1).save(QString::fromUtf8(out) + QStringLiteral("/order_sheet_long.png"));
}

TEST(OrderSheetPainter, PngIsTheRenderedCard)
{
    const OrderSheetPainter painter(sheetWithRows(5));
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = painter.render(ratio);
        EXPECT_EQ(image.size(), QSize(static_cast<int>(560 * ratio), static_cast<int>(792 * ratio)));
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
        EXPECT_EQ(at(10, 700), QColor(Qt::white));
        const QRectF header = painter.rowRects()[0];
        EXPECT_EQ(at(header.left() + 2, header.top() + 2), QColor(0xEE, 0xEE, 0xEE));
        EXPECT_LT(at(24.5, painter.tableRect().center().y()).lightness(), 100);
    }
    if (const QByteArray out = qgetenv("WELMORA_RENDER_DIR"); !out.isEmpty())
        painter.render(2).save(QString::fromUtf8(out) + QStringLiteral("/order_sheet.png"));
}

} // namespace
} // namespace welmora
