#include "folded_painter.h"

#include "drawing_text.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace welmora {

namespace {

QPen strokePen(FoldedStroke stroke)
{
    QPen pen(Qt::black, kEdgeStrokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(4);
    if (stroke == FoldedStroke::type3Edge) {
        pen.setColor(QColor::fromRgba(kType3EdgeColour));
        pen.setWidthF(kType3EdgeStrokeWidth);
    }
    return pen;
}

} // namespace

void FoldedPainter::paint(QPainter& painter, QSizeF size) const
{
    const FoldedScene scene = buildFoldedScene(m_input, size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QPolygonF polygon;
    for (const FoldedShape& shape : scene.shapes) {
        polygon.clear();
        for (const Point2& p : shape.points)
            polygon.append(QPointF(p.x, p.y));
        if (shape.fill) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(*shape.fill));
            painter.drawPolygon(polygon);
        }
        if (shape.stroke == FoldedStroke::none)
            continue;
        painter.setPen(strokePen(shape.stroke));
        painter.setBrush(Qt::NoBrush);
        if (shape.closed)
            painter.drawPolygon(polygon);
        else
            painter.drawPolyline(polygon);
    }

    if (!scene.captions.empty()) {
        const QFont font = drawingFont(painter, 12 * m_input.view.s, 400);
        painter.setPen(Qt::black);
        for (const FoldedCaption& caption : scene.captions) {
            const QString text = QString::fromStdString(caption.text);
            const QSizeF box = textSize(painter, font, text);
            drawTextAt(painter, font, text,
                       {caption.anchor.x - box.width() / 2, caption.anchor.y - box.height() / 2});
        }
    }
    painter.restore();
}

} // namespace welmora
