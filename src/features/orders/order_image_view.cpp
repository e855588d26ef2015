#include "order_image_view.h"

#include "widgets/view_transform.h"

#include <QPainter>

namespace welmora {

namespace {

ViewTransform* makeTransform(QObject* parent)
{
    auto* transform = new ViewTransform(parent);
    ViewTransform::Limits limits;
    limits.minScale = 1.0;
    limits.maxScale = OrderImageView::kMaxZoom;
    limits.boundaryMargin = 0;
    limits.panEnabled = true;
    transform->setLimits(limits);
    return transform;
}

} // namespace

OrderImageView::OrderImageView(const QImage& image, QWidget* parent)
    : OrderImageView(image, makeTransform(nullptr), parent)
{}

OrderImageView::OrderImageView(const QImage& image, ViewTransform* transform, QWidget* parent)
    : ZoomPanView(transform, parent), m_image(image), m_transform(transform)
{
    // The transform is made before the view exists; the view owns it from here on.
    transform->setParent(this);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::OpenHandCursor);
}

QSizeF OrderImageView::contentSize() const
{
    // The content is the view-sized stage with the fitted image in its middle: at zoom 1 nothing pans.
    return size();
}

double OrderImageView::zoom() const
{
    return m_transform ? m_transform->scale() : 1.0;
}

QRectF OrderImageView::fittedRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void OrderImageView::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedRect(), m_image);
}

void OrderImageView::resizeEvent(QResizeEvent* event)
{
    ZoomPanView::resizeEvent(event);
    // The stage is the view, so a new size starts again from the fitted image.
    if (m_transform)
        m_transform->setValue(QTransform());
}

void OrderImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_transform)
        m_transform->setValue(QTransform());
    ZoomPanView::mouseDoubleClickEvent(event);
}

} // namespace welmora
