#include "busy_indicator.h"

#include <QPainter>
#include <algorithm>

namespace welmora {

namespace {

// One turn in about 0.7 s: 8° every 16 ms frame.
constexpr int kFrameMs = 16;
constexpr int kStepDegrees = 8;

} // namespace

BusyIndicator::BusyIndicator(int diameter, QWidget* parent) : QWidget(parent)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

void BusyIndicator::setStrokeWidth(double width)
{
    m_strokeWidth = width;
    update();
}

void BusyIndicator::setStrokeShare(double share)
{
    m_strokeWidth = 0;
    m_strokeShare = share;
    update();
}

void BusyIndicator::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void BusyIndicator::setTrackColour(const QColor& colour)
{
    m_track = colour;
    update();
}

void BusyIndicator::setSpan(int degrees)
{
    m_span = degrees;
    update();
}

QSize BusyIndicator::sizeHint() const
{
    return size();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool fixed = m_strokeWidth > 0;
    const double stroke = fixed ? m_strokeWidth : std::max(2.0, width() * m_strokeShare);
    const double inset = fixed ? stroke / 2.0 : stroke;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_track.isValid()) {
        painter.setPen(QPen(m_track, stroke));
        painter.drawEllipse(box);
    }
    const QColor colour = m_colour.isValid() ? m_colour : palette().color(QPalette::Highlight);
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, -m_angle * 16, m_span * 16);
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace welmora
