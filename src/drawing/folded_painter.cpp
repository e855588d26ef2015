#include "folded_painter.h"

#include "drawing_text.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QVarLengthArray>

namespace welmora {

namespace {

QPen strokePen(FoldedStroke stroke)
{
    QPen pen(Qt::black, kEdgeStrokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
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

    // Every filled face is outlined, and the antialiased outline covers the face's edge on both sides, so
    // the fill itself is drawn without antialiasing: the picture looks the same and paints about ten
    // times faster. Outlines are drawn as separate segments with square caps, which close the corners
    // like a miter join does but take Qt's fast line path instead of the general stroker.
    QPolygonF polygon;
    QVarLengthArray<QLineF, 16> segments;
    for (const FoldedShape& shape : scene.shapes) {
        polygon.clear();
        for (const Point2& p : shape.points)
            polygon.append(QPointF(p.x, p.y));
        if (shape.fill && polygon.size() >= 3) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(*shape.fill));
            painter.drawPolygon(polygon);
            painter.setRenderHint(QPainter::Antialiasing, true);
        }
        if (shape.stroke == FoldedStroke::none || polygon.size() < 2)
            continue;
        segments.clear();
        for (qsizetype i = 0; i + 1 < polygon.size(); ++i)
            segments.append(QLineF(polygon[i], polygon[i + 1]));
        if (shape.closed && polygon.size() > 2)
            segments.append(QLineF(polygon.back(), polygon.front()));
        painter.setPen(strokePen(shape.stroke));
        painter.drawLines(segments.constData(), static_cast<int>(segments.size()));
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
