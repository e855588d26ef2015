#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace welmora {

// The indicator of work whose length is unknown: an arc that turns clockwise while the indicator is
// visible (and only then). The pen is either a fixed width, the ring then filling the diameter exactly,
// or a share of the diameter (at least 2 px) with half a pen of air around the ring. The arc is three
// quarters of a circle unless told otherwise, in the palette's highlight colour unless given one; a track
// colour draws the whole ring faintly under it.
class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit BusyIndicator(int diameter, QWidget* parent = nullptr);

    void setStrokeWidth(double width);
    void setStrokeShare(double share);
    void setColour(const QColor& colour);
    void setTrackColour(const QColor& colour);
    void setSpan(int degrees);

    QSize sizeHint() const override;
    // Where the arc starts, in degrees clockwise from three o'clock.
    int angle() const { return m_angle; }
    bool isTurning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
    double m_strokeWidth = 0; // 0: m_strokeShare of the diameter
    double m_strokeShare = 0.1;
    QColor m_colour;
    QColor m_track;
    int m_span = 270;
};

} // namespace welmora
