#pragma once

#include "drawing/order_sheet_painter.h"

#include <QImage>
#include <QWidget>

namespace welmora {

// Shows the order sheet card with a soft shadow in a margin of 20 pixels. What it shows is the image
// the sheet's painter renders at the screen's pixel ratio, so the stored picture is exactly this one.
class OrderSheetView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMargin = 20;

    explicit OrderSheetView(OrderSheetPainter painter, QWidget* parent = nullptr);

    const OrderSheetPainter& painter() const { return m_painter; }
    QRect cardRect() const;
    QSize sizeHint() const override;
    bool framePainted() const { return m_framePainted; }

signals:
    // The card has been drawn on screen for the first time.
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OrderSheetPainter m_painter;
    QImage m_image;
    bool m_framePainted = false;
};

} // namespace welmora
