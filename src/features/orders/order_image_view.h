#pragma once

#include "widgets/zoom_pan_view.h"

#include <QImage>

namespace welmora {

class ViewTransform;

// The order sheet image shown whole (fitted and centred in the view), which the wheel or a pinch zooms
// up to kMaxZoom times and a drag then pans; it never zooms out below the fitted size.
class OrderImageView : public ZoomPanView
{
    Q_OBJECT

public:
    static constexpr double kMaxZoom = 4.0;

    explicit OrderImageView(const QImage& image, QWidget* parent = nullptr);

    QSizeF contentSize() const override;
    ViewTransform* transform() const { return m_transform; }
    // The zoom over the fitted size: 1 … kMaxZoom.
    double zoom() const;
    // Where the image lies in the view at zoom 1.
    QRectF fittedRect() const;

protected:
    void paintContent(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    OrderImageView(const QImage& image, ViewTransform* transform, QWidget* parent);

    QImage m_image;
    ViewTransform* m_transform;
};

} // namespace welmora
