/*
 * Draws a turning arc driven by a timer that runs only while the widget is shown.
 */
#include "progress_ring.h"

#include <QPainter>
#include <QTimer>

namespace welmora {

ProgressRing::ProgressRing(int diameter, double strokeWidth, QColor colour, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_strokeWidth(strokeWidth), m_colour(colour),
      m_timer(new QTimer(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Six degrees every 16 ms makes 60 steps, or about one second, per turn.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

QSize ProgressRing::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_colour, m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on its path, so half its width is taken off each side to keep the stroke
    // inside the widget.
    const double inset = m_strokeWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Three quarters of a circle, turning clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void ProgressRing::showEvent(QShowEvent*)
{
    m_timer->start();
}

void ProgressRing::hideEvent(QHideEvent*)
{
    m_timer->stop();
}

} // namespace welmora
