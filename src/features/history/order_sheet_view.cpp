/*
 * Draws the order sheet as a cached picture with a shadow around it, in a widget fixed to the card
 * plus its margins. The first paint renders the picture and, once it is drawn, emits
 * firstFramePainted a single time; later paints reuse the picture until the pixel ratio changes.
 */
#include "order_sheet_view.h"

#include "widgets/ui_style.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace welmora {

OrderSheetView::OrderSheetView(OrderSheetPainter painter, QWidget* parent)
    : QWidget(parent), m_painter(std::move(painter))
{
    setFixedSize(sizeHint());
}

QRect OrderSheetView::cardRect() const
{
    const QSizeF card = m_painter.size();
    // Rounding up keeps fractions of the card visible: a width of 600.2 becomes 601, and 641 with
    // both margins.
    return {kMargin, kMargin, static_cast<int>(std::ceil(card.width())),
            static_cast<int>(std::ceil(card.height()))};
}

QSize OrderSheetView::sizeHint() const
{
    return cardRect().size() + QSize(2 * kMargin, 2 * kMargin);
}

void OrderSheetView::paintEvent(QPaintEvent*)
{
    const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    if (m_image.isNull() || !qFuzzyCompare(m_image.devicePixelRatio(), ratio))
        m_image = m_painter.render(ratio);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A soft shadow: a few widening, fading rounded outlines under the card, a little lower than it.
    const QRectF card = cardRect();
    p.setPen(Qt::NoPen);
    // The shift of 3 makes the outermost outline, i = 8, reach 5 pixels above the card and 11
    // below it.
    for (int i = 8; i >= 1; --i) {
        QPainterPath path;
        path.addRoundedRect(card.adjusted(-i, -i + 3, i, i + 3), OrderSheetLayout::kCornerRadius + i,
                            OrderSheetLayout::kCornerRadius + i);
        p.setBrush(palette::kSheetShadowLayer);
        p.drawPath(path);
    }
    p.drawImage(card.topLeft(), m_image);

    if (!m_framePainted) {
        m_framePainted = true;
        emit firstFramePainted();
    }
}

} // namespace welmora
