#include "zoom_pan_view.h"

#include "view_transform.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>
#include <cmath>

namespace welmora {

namespace {

// One wheel notch (120 units) zooms by about 28 %.
constexpr double kWheelZoomPerNotch = 0.25;

} // namespace

ZoomPanView::ZoomPanView(ViewTransform* transform, QWidget* parent) : QWidget(parent), m_transform(transform)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    connect(transform, &ViewTransform::changed, this, [this] { update(); });
}

void ZoomPanView::paintEvent(QPaintEvent*)
{
    ++m_paintCount;
    QPainter painter(this);
    painter.setClipRect(rect());
    if (m_transform)
        painter.setTransform(m_transform->value(), true);
    paintContent(painter);
}

void ZoomPanView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_lastDrag = event->position();
    event->accept();
}

void ZoomPanView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !m_transform) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF delta = event->position() - m_lastDrag;
    m_lastDrag = event->position();
    if (delta.isNull())
        return;
    if (m_transform->limits().panEnabled)
        m_transform->panBy(delta, contentSize(), size());
    else
        emit dragged(delta.x(), delta.y());
    event->accept();
}

void ZoomPanView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void ZoomPanView::wheelEvent(QWheelEvent* event)
{
    // The desktop's convention: the wheel scrolls the page under the pointer, Ctrl + wheel zooms. An
    // ignored wheel event goes on to the scrolling area that holds the view.
    if (!m_transform || !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        event->ignore();
        return;
    }
    m_transform->zoomAt(std::exp(kWheelZoomPerNotch * notches), event->position(), contentSize(), size());
    event->accept();
}

bool ZoomPanView::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        onGesture(static_cast<QGestureEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::NativeGesture && m_transform) {
        // Touchpad pinch: value is the change of scale since the last event.
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_transform->zoomAt(1.0 + gesture->value(), gesture->position(), contentSize(), size());
            return true;
        }
    }
    return QWidget::event(event);
}

void ZoomPanView::onGesture(QGestureEvent* event)
{
    auto* pinch = static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture));
    if (!pinch || !m_transform)
        return;
    if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
        const QPointF focal = mapFromGlobal(pinch->centerPoint().toPoint());
        m_transform->zoomAt(pinch->scaleFactor(), focal, contentSize(), size());
    }
    event->accept(pinch);
}

} // namespace welmora
