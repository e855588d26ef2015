#include "order_sheet_painter.h"

#include "drawing_text.h"
#include "image_renderer.h"
#include "png_encoder.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace welmora {

namespace {

const QColor kInk(0x1F, 0x1F, 0x1F);
const QColor kRule(0x42, 0x42, 0x42);
const QColor kHeaderFill(0xEE, 0xEE, 0xEE);

using FontKind = OrderSheetLayout::FontKind;

} // namespace

OrderSheetPainter::OrderSheetPainter(OrderSheet sheet) : m_layout(std::move(sheet)) {}

std::vector<QRectF> OrderSheetPainter::rowRects() const
{
    std::vector<QRectF> rects;
    for (const OrderSheetLayout::Row& row : m_layout.rows())
        rects.push_back(row.rect);
    return rects;
}

QStringList OrderSheetPainter::cellLines(std::size_t row, std::size_t cell) const
{
    const auto& rows = m_layout.rows();
    if (row >= rows.size() || cell >= rows[row].cells.size())
        return {};
    return rows[row].cells[cell].lines;
}

void OrderSheetPainter::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // The fonts for this device: the layout's pixel sizes in the device's points.
    std::array<QFont, static_cast<std::size_t>(FontKind::count)> fonts;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const auto kind = static_cast<FontKind>(i);
        fonts[i] = drawingFont(painter, OrderSheetLayout::pixelSize(kind), OrderSheetLayout::weight(kind));
    }
    const auto fontOf = [&fonts](FontKind kind) -> const QFont& {
        return fonts[static_cast<std::size_t>(kind)];
    };

    QPainterPath card;
    card.addRoundedRect(QRectF(QPointF(0, 0), size()), OrderSheetLayout::kCornerRadius,
                        OrderSheetLayout::kCornerRadius);
    painter.fillPath(card, Qt::white);

    painter.setPen(kInk);
    for (const OrderSheetLayout::Text& text : m_layout.texts())
        drawTextAt(painter, fontOf(text.font), text.text, text.topLeft);

    // Rows: the header's grey strip, the cell texts centred, the hairline right of each cell and the
    // one below the row.
    QPen hairline(kRule, OrderSheetLayout::kHairline);
    hairline.setCapStyle(Qt::FlatCap);
    for (const OrderSheetLayout::Row& row : m_layout.rows()) {
        const FontKind kind = row.header ? FontKind::header : FontKind::body;
        if (row.header)
            painter.fillRect(row.rect, kHeaderFill);
        const double lineHeight = OrderSheetLayout::lineHeight(kind);
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const OrderSheetLayout::Cell& cell = row.cells[c];
            double top = cell.rect.top() + (cell.rect.height() - lineHeight * cell.lines.size()) / 2;
            painter.setPen(kInk);
            for (const QString& line : cell.lines) {
                const double width = OrderSheetLayout::textWidth(kind, line);
                drawTextAt(painter, fontOf(kind), line,
                           {cell.rect.left() + (cell.rect.width() - width) / 2, top});
                top += lineHeight;
            }
            if (c + 1 < row.cells.size()) {
                painter.setPen(hairline);
                const double x = cell.rect.right() + OrderSheetLayout::kHairline / 2;
                painter.drawLine(QPointF(x, row.rect.top()), QPointF(x, row.rect.bottom()));
            }
        }
        painter.setPen(hairline);
        const double lineY = row.rect.bottom() - OrderSheetLayout::kHairline / 2;
        painter.drawLine(QPointF(row.rect.left(), lineY), QPointF(row.rect.right(), lineY));
    }

    const double border = OrderSheetLayout::kBorder;
    QPen pen(kRule, border);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(tableRect().adjusted(border / 2, border / 2, -border / 2, -border / 2));
    painter.restore();
}

QImage OrderSheetPainter::render(double pixelRatio) const
{
    return ImageRenderer::render(size(), pixelRatio, [this](QPainter& p) { paint(p); });
}

QByteArray OrderSheetPainter::renderPng(double pixelRatio) const
{
    // The sheet is mostly white: zlib's fastest level and one row filter pack it about as small as the
    // defaults do, in a fraction of the time (a tall sheet at pixel ratio 2 has millions of pixels).
    return encodePngFast(render(pixelRatio));
}

} // namespace welmora
