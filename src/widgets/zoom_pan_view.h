#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

class QGestureEvent;

namespace welmora {

class ViewTransform;

// A clipped area that paints its content through a ViewTransform: Ctrl + wheel and pinch gestures zoom
// about the pointer (the plain wheel is left to the page, which scrolls), a left-button drag pans when the
// transform allows panning and is otherwise reported as dragged() (the 3-D view turns its model with it).
class ZoomPanView : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomPanView(ViewTransform* transform, QWidget* parent = nullptr);

    // The content's own size (what the pan limits are measured against).
    virtual QSizeF contentSize() const = 0;

    int paintCount() const { return m_paintCount; }

signals:
    void dragged(double dx, double dy);

protected:
    virtual void paintContent(QPainter& painter) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void onGesture(QGestureEvent* event);

    QPointer<ViewTransform> m_transform;
    QPointF m_lastDrag;
    bool m_dragging = false;
    int m_paintCount = 0;
};

} // namespace welmora
