// The detail table keeps its cells while the row count and the scale stay (the calculator sets it on
// every keystroke): what it shows must still be exactly the last table set.
#include "widgets/preview_detail_table_widget.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <gtest/gtest.h>

namespace welmora {
namespace {

PreviewDetailTable tableOf(std::vector<PreviewDetailRow> rows)
{
    PreviewDetailTable table;
    table.rows = std::move(rows);
    return table;
}

void expectShows(const PreviewDetailTableWidget& widget, const PreviewDetailTable& table)
{
    ASSERT_EQ(widget.rowCount(), static_cast<int>(table.rows.size()));
    for (int r = 0; r < widget.rowCount(); ++r) {
        const PreviewDetailRow& row = table.rows[static_cast<std::size_t>(r)];
        const std::string texts[4] = {row.key, row.value, row.secondKey, row.secondValue};
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            const QLabel* cell = widget.cell(r, c);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->text().toStdString(), texts[c]);
            // Keys are bold when they have text; values never are.
            EXPECT_EQ(cell->font().bold(), c % 2 == 0 && !texts[c].empty());
        }
    }
    EXPECT_EQ(widget.cell(widget.rowCount(), 0), nullptr);
}

TEST(PreviewDetailTableWidget, ShowsTheLastTableWhetherCellsAreKeptOrMadeAgain)
{
    PreviewDetailTableWidget widget;
    const PreviewDetailTable first =
        tableOf({{"客户名称", "-", "数量", "100"}, {"纸箱规格", "60*40*30cm", "材质", "K=K"}});
    widget.setTable(first, 1.0);
    expectShows(widget, first);
    const QLabel* kept = widget.cell(1, 1);

    // Same rows: the same labels, new texts; a key that empties loses its bold, one that fills gains it.
    const PreviewDetailTable second =
        tableOf({{"客户名称", "华南纸品", "", ""}, {"纸箱规格", "61*40*30cm", "日期", "2024年3月7号"}});
    widget.setTable(second, 1.0);
    expectShows(widget, second);
    EXPECT_EQ(widget.cell(1, 1), kept);

    // More rows, then another scale: the cells are made again at their sizes.
    const PreviewDetailTable third =
        tableOf({{"a", "1", "b", "2"}, {"c", "3", "d", "4"}, {"纸板规格", "204*70.4cm", "", ""}});
    widget.setTable(third, 1.0);
    expectShows(widget, third);
    EXPECT_EQ(widget.cell(0, 0)->width(), 72);
    widget.setTable(third, 2.0);
    expectShows(widget, third);
    EXPECT_EQ(widget.cell(0, 0)->width(), 144);
    // The right-hand key column holds four bold characters (材质构成) beside its margins at any scale.
    QFont keyFont = widget.cell(2, 2)->font();
    keyFont.setBold(true);
    const QMargins margins = widget.cell(2, 2)->contentsMargins();
    EXPECT_GE(widget.cell(2, 2)->minimumWidth(),
              std::max(104, QFontMetrics(keyFont).horizontalAdvance("材质构成") + margins.left() +
                                margins.right()));
    EXPECT_EQ(widget.cell(0, 1)->font().pixelSize(), 24); // the caption size, 12, at the scale 2

    widget.setTable(tableOf({}), 2.0);
    EXPECT_EQ(widget.rowCount(), 0);
    EXPECT_EQ(widget.cell(0, 0), nullptr);
}

} // namespace
} // namespace welmora
