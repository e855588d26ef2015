#include "view_transform.h"

#include <algorithm>

namespace welmora {

namespace {

// One axis: the grown content spans [lo, hi] in view coordinates; the view spans [0, extent].
double clampAxis(double translation, double lo, double hi, double extent)
{
    const double span = hi - lo;
    if (span >= extent) {
        // Larger than the view: no gap may open at either side.
        if (lo > 0)
            return translation - lo;
        if (hi < extent)
            return translation + (extent - hi);
        return translation;
    }
    // Smaller than the view: it may move about but never leave it.
    if (lo < 0)
        return translation - lo;
    if (hi > extent)
        return translation - (hi - extent);
    return translation;
}

} // namespace

void ViewTransform::setValue(const QTransform& value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit changed();
}

void ViewTransform::scaleContent(double factor)
{
    setValue(QTransform::fromScale(factor, factor) * m_value);
}

QTransform ViewTransform::clampedToLimits(const QTransform& value, QSizeF content, QSizeF viewport,
                                          double margin)
{
    const double sc = value.m11();
    const double lx = (-margin) * sc + value.dx();
    const double hx = (content.width() + margin) * sc + value.dx();
    const double ly = (-margin) * sc + value.dy();
    const double hy = (content.height() + margin) * sc + value.dy();
    const double dx = clampAxis(value.dx(), lx, hx, viewport.width());
    const double dy = clampAxis(value.dy(), ly, hy, viewport.height());
    return QTransform(value.m11(), value.m12(), value.m21(), value.m22(), dx, dy);
}

void ViewTransform::panBy(QPointF delta, QSizeF content, QSizeF viewport)
{
    if (!m_limits.panEnabled)
        return;
    const QTransform moved = m_value * QTransform::fromTranslate(delta.x(), delta.y());
    setValue(clampedToLimits(moved, content, viewport, m_limits.boundaryMargin));
}

void ViewTransform::zoomAt(double factor, QPointF focal, QSizeF content, QSizeF viewport)
{
    if (!(factor > 0))
        return;
    const double current = scale();
    double target = current * factor;
    // A zoom that the toolbar pushed past a limit is not snapped back by the next gesture.
    if (factor > 1)
        target = std::min(target, std::max(m_limits.maxScale, current));
    else
        target = std::max(target, std::min(m_limits.minScale, current));
    if (target == current)
        return;
    const double applied = target / current;
    // Keep the content point under the focal point where it is.
    const QTransform zoomed = m_value * QTransform::fromTranslate(-focal.x(), -focal.y()) *
                              QTransform::fromScale(applied, applied) *
                              QTransform::fromTranslate(focal.x(), focal.y());
    setValue(clampedToLimits(zoomed, content, viewport, m_limits.boundaryMargin));
}

} // namespace welmora
