#include "dieline_painter.h"

#include "core/units/decimal.h"
#include "core/units/units.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace welmora {

namespace {

QString mm(double value)
{
    return QString::fromStdString(trimTrailingZeros(formatFixed(value, 1)));
}

} // namespace

void paintDieline(QPainter& painter, QSizeF size, const Dieline& d, double dieCost, double s)
{
    if (d.widthMm <= 0 || d.heightMm <= 0 || size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(std::max(8, static_cast<int>(std::lround(11 * s))));
    painter.setFont(font);
    const double text = QFontMetricsF(font).height();
    // Room for the width's dimension above, the height's on the left, the caption below.
    const double left = text * 1.8;
    const double top = text * 1.8;
    const double bottom = text * 1.6;
    const double right = text * 0.6;
    const double scale =
        std::min((size.width() - left - right) / d.widthMm, (size.height() - top - bottom) / d.heightMm);
    if (scale <= 0) {
        painter.restore();
        return;
    }
    const double x0 = left;
    const double y0 = top + d.heightMm * scale; // the blank's lower-left corner, y up
    const auto at = [&](DiePoint p) { return QPointF(x0 + p.x * scale, y0 - p.y * scale); };

    QPainterPath cut;
    if (!d.cut.empty()) {
        cut.moveTo(at(d.cut.front().from));
        for (const DieEdge& e : d.cut) {
            if (!e.arc) {
                cut.lineTo(at(e.to));
                continue;
            }
            const double r = e.radius * scale;
            const QRectF box(x0 + (e.centre.x - e.radius) * scale, y0 - (e.centre.y + e.radius) * scale,
                             2 * r, 2 * r);
            const double a =
                std::atan2(e.from.y - e.centre.y, e.from.x - e.centre.x) * 180 / std::numbers::pi;
            const double b = std::atan2(e.to.y - e.centre.y, e.to.x - e.centre.x) * 180 / std::numbers::pi;
            double sweep = e.clockwise ? a - b : b - a;
            while (sweep <= 0)
                sweep += 360;
            cut.arcTo(box, a, e.clockwise ? -sweep : sweep);
        }
        cut.closeSubpath();
    }
    painter.setPen(QPen(QColor(0x21, 0x21, 0x21), std::max(1.0, 1.2 * s)));
    painter.setBrush(QColor(0xFA, 0xF6, 0xEE));
    painter.drawPath(cut);

    QPen crease(QColor(0x2E, 0x7D, 0x32), std::max(1.0, 1.0 * s), Qt::DashLine);
    painter.setPen(crease);
    for (const DieEdge& e : d.creases)
        painter.drawLine(at(e.from), at(e.to));

    // Dimensions: the expanded length above, the cut width on the left.
    const QColor dimension(0x5C, 0x6B, 0xC0);
    painter.setPen(QPen(dimension, 1));
    const double yDim = top - text * 0.6;
    painter.drawLine(QPointF(x0, yDim), QPointF(x0 + d.widthMm * scale, yDim));
    painter.drawLine(QPointF(x0, yDim - 3), QPointF(x0, yDim + 3));
    painter.drawLine(QPointF(x0 + d.widthMm * scale, yDim - 3), QPointF(x0 + d.widthMm * scale, yDim + 3));
    painter.drawText(QRectF(x0, yDim - text * 1.2, d.widthMm * scale, text), Qt::AlignCenter,
                     mm(d.widthMm) + QStringLiteral(" mm"));
    const double xDim = left - text * 0.6;
    painter.drawLine(QPointF(xDim, top), QPointF(xDim, y0));
    painter.drawLine(QPointF(xDim - 3, top), QPointF(xDim + 3, top));
    painter.drawLine(QPointF(xDim - 3, y0), QPointF(xDim + 3, y0));
    painter.save();
    painter.translate(xDim - text * 0.2, (top + y0) / 2);
    painter.rotate(-90);
    painter.drawText(QRectF(-d.heightMm * scale / 2, -text, d.heightMm * scale, text), Qt::AlignCenter,
                     mm(d.heightMm) + QStringLiteral(" mm"));
    painter.restore();

    painter.setPen(QColor(0x42, 0x42, 0x42));
    const QString caption = QStringLiteral("切线 %1 m · 压线 %2 m · 刀模约 ¥%3%4")
                                .arg(QString::fromStdString(formatFixed(d.cutLengthM(), 2)),
                                     QString::fromStdString(formatFixed(d.creaseLengthM(), 2)),
                                     QString::fromStdString(formatFixed(dieCost, 0)),
                                     d.halves ? QStringLiteral(" · ×2") : QString());
    painter.drawText(QRectF(0, y0 + text * 0.3, size.width(), text * 1.2), Qt::AlignLeft | Qt::AlignVCenter,
                     caption);
    painter.restore();
}

} // namespace welmora
