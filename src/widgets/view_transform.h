#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

namespace welmora {

// The zoom-and-pan matrix of one preview view (content coordinates → view coordinates) with the rules
// the gestures obey: a smallest and largest zoom, and pan limits that keep the content, grown by a
// margin on every side, over the view. Setting the value directly (automatic fit, toolbar) is not
// limited; only gestures are.
class ViewTransform : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        double minScale = 0.05;
        double maxScale = 2.5;
        double boundaryMargin = 0; // in content coordinates
        bool panEnabled = true;
    };

    explicit ViewTransform(QObject* parent = nullptr) : QObject(parent) {}

    const QTransform& value() const { return m_value; }
    void setValue(const QTransform& value);
    double scale() const { return m_value.m11(); }

    const Limits& limits() const { return m_limits; }
    void setLimits(const Limits& limits) { m_limits = limits; }

    // Content scaled about its own top-left corner: the toolbar's zoom.
    void scaleContent(double factor);

    // Gestures. `content` is the content's own size, `viewport` the view's.
    void panBy(QPointF delta, QSizeF content, QSizeF viewport);
    void zoomAt(double factor, QPointF focal, QSizeF content, QSizeF viewport);

    // The transform moved as little as possible so that the grown content covers the view where it is
    // larger than the view and stays inside it where it is smaller.
    static QTransform clampedToLimits(const QTransform& value, QSizeF content, QSizeF viewport,
                                      double margin);

signals:
    void changed();

private:
    QTransform m_value;
    Limits m_limits;
};

} // namespace welmora
