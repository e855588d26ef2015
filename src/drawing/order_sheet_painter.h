#pragma once

#include "core/order_sheet.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

namespace welmora {

// The cardboard order sheet as one white card: the title, the supplier and time line, the unit line and
// the bordered table whose cells hold at most two centred lines, cut with an ellipsis. The card is 560
// wide and at least 792 high; everything is laid out once, when the painter is made. The preview
// window shows exactly the image this painter renders, and the same image is stored with the order.
class OrderSheetPainter
{
public:
    static constexpr double kWidth = 560;
    static constexpr double kMinHeight = 792;
    static constexpr double kPadding = 24;
    static constexpr double kCornerRadius = 8;
    static constexpr double kCellPaddingX = 4;
    static constexpr double kCellPaddingY = 7;

    explicit OrderSheetPainter(OrderSheet sheet);

    const OrderSheet& sheet() const { return m_sheet; }
    QSizeF size() const { return {kWidth, m_height}; }
    QRectF tableRect() const { return m_tableRect; }
    // Top and height of every table row, the header first.
    const std::vector<QRectF>& rowRects() const { return m_rowRects; }
    // The lines a cell shows (at most two, the second cut with "…" when the text is longer).
    QStringList cellLines(std::size_t row, std::size_t cell) const;

    // Paints the card with its top-left at (0, 0); the corners outside the rounding stay untouched.
    void paint(QPainter& painter) const;
    // The card at the pixel ratio on a transparent background.
    QImage render(double pixelRatio) const;
    // PNG bytes of render(); empty when encoding fails.
    QByteArray renderPng(double pixelRatio) const;

private:
    enum class FontKind
    {
        title,
        info,
        header,
        body,
    };
    struct Text
    {
        QString text;
        QPointF topLeft;
        FontKind font;
    };
    struct Cell
    {
        QStringList lines;
    };

    const QFont& font(FontKind kind) const;
    void layout();

    OrderSheet m_sheet;
    QFont m_fonts[4];
    double m_height = kMinHeight;
    QRectF m_tableRect;
    std::vector<QRectF> m_rowRects;
    std::vector<std::vector<Cell>> m_cells; // header first
    std::vector<Text> m_texts;
};

} // namespace welmora
