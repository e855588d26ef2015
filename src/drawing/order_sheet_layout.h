#pragma once

#include "core/documents/order_sheet.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace welmora {

// Where every text and line of the order sheet goes, in the sheet's own pixels, independent of the
// device it is painted on (an image at any pixel ratio now, a PDF page later): texts are measured once,
// on a 96-dpi reference, with unhinted fonts whose advances scale with the device.
//
// The card: the title, the order lines (order number, supplier and unit at the left; order time and
// delivery date at the right), the table and the totals line. The table gives each column the width its
// content needs: every column at least as wide as its widest unbreakable part, the room left shared in
// proportion to what each column would need on one line; when even the unbreakable parts do not fit the
// card grows wider. A short cell (kShortCell) counts as one unbreakable part. A cell wraps only where its
// parts meet — after a "*" or "-" between numbers, at a space or between Chinese characters (punctuation
// staying with its neighbour) — never inside a number or a word, and is never cut: its row grows instead. The
// sheet breaks its lines itself rather than through the text engine, whose line breaking splits "1.999m"
// after the point. A single unbroken run longer than kLongestRun (a link pasted into a note) is the one thing
// broken wherever it must.
class OrderSheetLayout
{
public:
    static constexpr double kWidth = 720; // the card's width unless the table needs more
    static constexpr double kMinHeight = 1000;
    static constexpr double kPadding = 28;
    static constexpr double kCornerRadius = 8;
    static constexpr double kCellPaddingX = 6;
    static constexpr double kCellPaddingY = 8;
    static constexpr double kBorder = 1;
    static constexpr double kHairline = 0.5;
    static constexpr double kLongestRun = 240;
    static constexpr double kShortCell = 72; // about five Chinese characters: such a cell stays whole

    enum class FontKind
    {
        title,
        info,
        header,
        body,
        count,
    };
    struct Text
    {
        QString text;
        QPointF topLeft;
        FontKind font;
    };
    struct Cell
    {
        QRectF rect;       // inside the grid lines
        QStringList lines; // centred in the rect
    };
    struct Row
    {
        QRectF rect;
        std::vector<Cell> cells; // one per column
        bool header = false;
    };

    explicit OrderSheetLayout(OrderSheet sheet, double width = kWidth);

    const OrderSheet& sheet() const { return m_sheet; }
    QSizeF size() const { return m_size; }
    QRectF tableRect() const { return m_tableRect; }
    const std::vector<double>& columnWidths() const { return m_columnWidths; }
    // The header row first, then one per row of the sheet.
    const std::vector<Row>& rows() const { return m_rows; }
    const std::vector<Text>& texts() const { return m_texts; }

    // The size in the sheet's pixels and the weight of each kind of text; the font measured with.
    static double pixelSize(FontKind kind);
    static int weight(FontKind kind);
    static const QFont& font(FontKind kind);
    static double lineHeight(FontKind kind);
    static double textWidth(FontKind kind, const QString& text);

    // The lines of `text` in `width` by the sheet's breaking rules (the cells' own rule, exposed for
    // tests and for measuring).
    static QStringList wrapText(const QString& text, FontKind kind, double width);
    // The widest part of `text` that is never broken, capped at kLongestRun; and its widest line when
    // nothing wraps.
    static double narrowestWidth(const QString& text, FontKind kind);
    static double naturalWidth(const QString& text, FontKind kind);

private:
    void layout(double width);
    std::vector<double> columnWidths(double available, double& needed) const;

    OrderSheet m_sheet;
    QSizeF m_size;
    QRectF m_tableRect;
    std::vector<double> m_columnWidths;
    std::vector<Row> m_rows;
    std::vector<Text> m_texts;
};

} // namespace welmora
