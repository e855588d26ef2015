#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace welmora {

// An indeterminate circular progress indicator: a turning arc of the given stroke width.
class ProgressRing : public QWidget
{
    Q_OBJECT
public:
    ProgressRing(int diameter, double strokeWidth, QColor colour, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    double m_strokeWidth;
    QColor m_colour;
    int m_angle = 0;
    QTimer* m_timer;
};

} // namespace welmora
