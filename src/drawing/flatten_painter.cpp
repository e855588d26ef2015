#include "flatten_painter.h"

#include "core/box/box_metrics.h"
#include "core/box/dash_pattern.h"
#include "core/units/decimal.h"
#include "core/units/units.h"
#include "drawing_text.h"

#include <QPainter>
#include <QPen>
#include <QVarLengthArray>
#include <algorithm>

namespace welmora {

namespace {

constexpr double k = kDrawingScale;

QPen linePen(QRgb colour, double width, Qt::PenCapStyle cap = Qt::FlatCap)
{
    return QPen(QColor::fromRgba(colour), width, Qt::SolidLine, cap, Qt::MiterJoin);
}

// The paints every flat drawing shares. Outlines are drawn segment by segment: square caps close their
// corners like miter joins do, and separate segments take Qt's fast line path instead of the general
// stroker (several times faster for these widths). Dashes keep flat caps so they end where they should.
const QPen& outlinePen()
{
    static const QPen pen = linePen(0xFF202020, 1.5, Qt::SquareCap);
    return pen;
}

const QPen& creasePen()
{
    static const QPen pen = linePen(0xFF767676, 1.0);
    return pen;
}

const QPen& jointEraserPen()
{
    static const QPen pen = linePen(0xFFFFFFFF, 3.0);
    return pen;
}

void dashed(QPainter& p, QPointF a, QPointF b, const DashPattern& pattern)
{
    const auto dashes = dashSegments({a.x(), a.y()}, {b.x(), b.y()}, pattern);
    if (dashes.empty())
        return;
    QVarLengthArray<QLineF, 64> lines;
    for (const Segment2& d : dashes)
        lines.append(QLineF(d.from.x, d.from.y, d.to.x, d.to.y));
    p.setPen(creasePen());
    p.drawLines(lines.constData(), static_cast<int>(lines.size()));
}

void line(QPainter& p, const QPen& pen, double x1, double y1, double x2, double y2)
{
    p.setPen(pen);
    p.drawLine(QLineF(x1, y1, x2, y2));
}

void closedPath(QPainter& p, std::initializer_list<QPointF> points)
{
    QVarLengthArray<QLineF, 8> edges;
    const QPointF* previous = std::prev(points.end());
    for (const QPointF& point : points) {
        edges.append(QLineF(*previous, point));
        previous = &point;
    }
    p.setPen(outlinePen());
    p.drawLines(edges.constData(), static_cast<int>(edges.size()));
}

void outlineRect(QPainter& p, double x0, double y0, double x1, double y1)
{
    closedPath(p, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Bold black caption centred on its point: the strip drawing's captions.
void drawLabel(QPainter& p, const QString& text, double x, double y, double s)
{
    const QFont font = drawingFont(p, captionPixelSize(p, 12 * s), 700);
    const QSizeF size = textSize(p, font, text);
    p.setPen(Qt::black);
    drawTextAt(p, font, text, {x - size.width() / 2, y - size.height() / 2});
}

// Bold black caption centred at `designedOffset` below a line: where a caption grown to stay legible
// would reach up over the line, it moves down to stay a hair (2 screen pixels) below it.
void drawLabelBelow(QPainter& p, const QString& text, double x, double lineY, double designedOffset, double s)
{
    const QFont font = drawingFont(p, captionPixelSize(p, 12 * s), 700);
    const QSizeF size = textSize(p, font, text);
    const double gap = 2.0 / painterScale(p);
    const double centreY = std::max(lineY + designedOffset, lineY + gap + size.height() / 2);
    p.setPen(Qt::black);
    drawTextAt(p, font, text, {x - size.width() / 2, centreY - size.height() / 2});
}

// Semi-bold caption hanging from its point: the open-tray and lid-and-base captions.
void drawCenterLabel(QPainter& p, const QString& text, double x, double y, double s, bool alignLeft = false)
{
    if (text.isEmpty())
        return;
    const QFont font = drawingFont(p, captionPixelSize(p, 12 * s), 600);
    const double width = alignLeft ? 0.0 : textSize(p, font, text).width();
    p.setPen(QColor::fromRgba(0xFF202020));
    drawTextAt(p, font, text, {x - width / 2, y});
}

// ---- strip drawing (type1 … type5) -------------------------------------------------------------

struct Strip
{
    const BoxLayoutData& layout;
    double s;
    double top;
    double bottom;
    double body;
    double total;
    double ear;
    double p0;
    double p1;
    LengthUnit unit = LengthUnit::cm;

    Strip(const BoxLayoutData& data, double scale, LengthUnit displayUnit)
        : layout(data), s(scale), top(data.topFlapHeight * k), bottom(data.bottomCreaseY * k),
          body(bottom - top), total(data.totalHeight * k), ear(data.ear() * k), p0(data.panel(0) * k),
          p1(data.panel(1) * k), unit(displayUnit)
    {}

    // The larger of the first two panels is the length; panel 0 wins a tie.
    QString caption(std::size_t panel) const
    {
        const double mine = layout.panel(panel);
        const double other = layout.panel(1 - panel);
        const bool isLength = panel == 0 ? mine >= other : mine > other;
        return (isLength ? QStringLiteral("长") : QStringLiteral("宽")) +
               FlattenPainter::captionNumber(mine, unit, true);
    }

    QString heightCaption() const
    {
        return QStringLiteral("高") + FlattenPainter::captionNumber(body / k, unit, true);
    }

    // One half (the joint flap, then the panels L and W) from x 0. A blank without top flaps (有底无盖)
    // has its open edge as the upper cut.
    void drawHalf(QPainter& p, bool withCaptions, bool withEar) const
    {
        if (withEar) {
            line(p, outlinePen(), 0, top, ear, top);
            line(p, outlinePen(), 0, top + body, ear, top + body);
            line(p, outlinePen(), 0, top, 0, top + body);
            dashed(p, {ear, top}, {ear, bottom}, kStripDashes);
        }
        drawPanels(p, withEar ? ear : 0.0, !withEar);
        if (withCaptions)
            drawDimensions(p, 1);
    }

    // The panels L and W from `x0`; `leftEdge` cuts the first panel's left side (no joint before it).
    void drawPanels(QPainter& p, double x0, bool leftEdge) const
    {
        double x = x0;
        const bool topFlaps = top > 0;
        const std::size_t n = std::min<std::size_t>(layout.panelWidths.size(), 2);
        for (std::size_t i = 0; i < n; ++i) {
            const double w = layout.panelWidths[i] * k;
            if (topFlaps) {
                closedPath(p, {{x + 0.025 * w, 0}, {x + 0.975 * w, 0}, {x + w, top}, {x, top}});
                dashed(p, {x, top}, {x + w, top}, kStripDashes);
            }
            line(p, outlinePen(), x, top, x + w, top);
            line(p, outlinePen(), x, top + body, x + w, top + body);
            if (i == 0 && leftEdge)
                line(p, outlinePen(), x, top, x, top + body);
            if (i == n - 1)
                line(p, outlinePen(), x + w, top, x + w, top + body);
            closedPath(p, {{x, bottom}, {x + w, bottom}, {x + 0.975 * w, total}, {x + 0.025 * w, total}});
            dashed(p, {x, bottom}, {x + w, bottom}, kStripDashes);
            if (i + 1 < n)
                dashed(p, {x + w, top}, {x + w, bottom}, kStripDashes);
            x += w;
        }
    }

    // The captions of `halves` halves: each panel's size in the band under the blank, never on a line;
    // the height inside the first panel's body, which no line crosses.
    void drawDimensions(QPainter& p, int halves) const
    {
        if (layout.panelWidths.size() < 2)
            return;
        for (int half = 0; half < halves; ++half) {
            const double x = ear + half * (p0 + p1);
            drawLabelBelow(p, caption(0), x + p0 / 2, total, 12 * s, s);
            drawLabelBelow(p, caption(1), x + p0 + p1 / 2, total, 12 * s, s);
        }
        drawLabel(p, heightCaption(), ear + p0 / 2, top + body / 2, s);
    }

    // The whole blank in folding order: the joint flap, L, W, L, W, as the dieline lays it out.
    void drawWhole(QPainter& p) const
    {
        drawHalf(p, false, true);
        drawPanels(p, ear + p0 + p1, false);
        const double joint = ear + p0 + p1;
        line(p, jointEraserPen(), joint, top, joint, bottom);
        dashed(p, {joint, top}, {joint, bottom}, kStripDashes);
        drawDimensions(p, 2);
    }
};

void paintStrip(QPainter& p, const BoxLayoutData& layout, double s, bool whole, LengthUnit unit)
{
    const Strip strip(layout, s, unit);
    if (whole)
        strip.drawWhole(p);
    else
        strip.drawHalf(p, true, true);
}

// ---- lid-and-base drawing (type7) ------------------------------------------------------------

void paintLidAndBase(QPainter& p, QSizeF canvas, double l, double w, double h, double s, LengthUnit unit)
{
    const double e = (2 * (h + 4) + l) * k;
    const double f = (2 * (h + 2) + w) * k;
    const double g = (h + 4) * k;
    const double hx = g + l * k;
    const double m = (h + 2) * k;
    const double t = m + w * k;

    p.save();
    // The figure and its caption line are centred in the canvas at 70 %.
    p.translate((canvas.width() - 0.7 * e) / 2, (canvas.height() - 0.7 * (22 * s + f)) / 2);
    p.scale(0.7, 0.7);
    outlineRect(p, 0, 0, e, f);
    dashed(p, {g, 0}, {g, f}, kTrayDashes);
    dashed(p, {hx, 0}, {hx, f}, kTrayDashes);
    dashed(p, {0, m}, {e, m}, kTrayDashes);
    dashed(p, {0, t}, {e, t}, kTrayDashes);
    outlineRect(p, g, m, hx, t);
    const double y = f + 4 * s;
    drawCenterLabel(p, QStringLiteral("高") + FlattenPainter::captionNumber(h, unit, false), g / 2, y, s);
    drawCenterLabel(p, QStringLiteral("长") + FlattenPainter::captionNumber(l, unit, false), (g + hx) / 2, y,
                    s);
    drawCenterLabel(p, QStringLiteral("高") + FlattenPainter::captionNumber(h, unit, false), (hx + e) / 2, y,
                    s);
    // The width beside the base, ending clear of its crease and outline.
    const QString width = QStringLiteral("宽") + FlattenPainter::captionNumber(w, unit, false);
    const double widthRoom = textSize(p, drawingFont(p, captionPixelSize(p, 12 * s), 600), width).width();
    drawCenterLabel(p, width, g - 6 * s - widthRoom / 2, (m + t) / 2 - 8 * s, s);
    p.restore();
}

// ---- type6 ------------------------------------------------------------------------------------

// The plain sheet: its outline L × W with its two sizes, neither on a line.
void paintSheet(QPainter& p, const BoxLayoutData& layout, double s, LengthUnit unit)
{
    const double l = layout.panel(0);
    const double w = layout.bodyHeight();
    outlineRect(p, 0, 0, l * k, w * k);
    drawLabelBelow(p, QStringLiteral("长") + FlattenPainter::captionNumber(l, unit, false), l * k / 2, w * k,
                   12 * s, s);
    drawLabel(p, QStringLiteral("宽") + FlattenPainter::captionNumber(w, unit, false), l * k / 2, w * k / 2,
              s);
}

} // namespace

FlattenPainter::FlattenPainter(const FlatDrawingInput& input)
    : FlattenPainter(input, buildBoxLayout(input.box, input.style))
{}

QString FlattenPainter::captionNumber(double cm, LengthUnit unit, bool whole)
{
    if (unit == LengthUnit::cm)
        return QString::fromStdString(whole ? formatFixed(cm, 0) : formulaNumber(cm));
    return QString::fromStdString(trimTrailingZeros(formatLength(unit, fromCm(cm, unit))));
}

FlattenPainter::FlattenPainter(const FlatDrawingInput& input, BoxLayoutData layout)
    : m_input(input), m_layout(std::move(layout))
{}

QSizeF FlattenPainter::canvasSize() const
{
    const CanvasSize size = flatCanvasSize(m_input, m_layout);
    return {size.width, size.height};
}

void FlattenPainter::paint(QPainter& painter) const
{
    const QSizeF canvas = canvasSize();
    const double s = m_input.s;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(QPointF(0, 0), canvas), Qt::white);

    switch (kind()) {
    case FlatDrawingKind::strip:
        if (m_input.style == PaperBoxType::type3)
            paintStrip(painter, relayoutAsType2(m_layout), s, m_input.whole(), m_input.unit);
        else
            paintStrip(painter, m_layout, s, m_input.whole(), m_input.unit);
        break;
    case FlatDrawingKind::lidAndBase: {
        const double h = m_layout.panel(2);
        paintLidAndBase(painter, canvas, m_layout.panel(0) - h, m_layout.panel(1), h, s, m_input.unit);
        break;
    }
    case FlatDrawingKind::placeholder:
        paintSheet(painter, m_layout, s, m_input.unit);
        break;
    }
    painter.restore();
}

} // namespace welmora
