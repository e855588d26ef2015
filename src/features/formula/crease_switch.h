#pragma once

#include <QWidget>

class QVariantAnimation;

namespace welmora {

// The "连做/不连做" switch of the parameter form: a pill 140 × 46, red with "连做" and the knob at the
// right when on, white with "不连做" and the knob at the left when off; the knob slides over 160 ms.
class CreaseSwitch : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAnimationMs = 160;

    explicit CreaseSwitch(bool on, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    // 0 (knob at the left) … 1 (at the right).
    double knobPosition() const { return m_position; }
    QSize sizeHint() const override { return {140, 46}; }

signals:
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_on;
    double m_position;
    QVariantAnimation* m_animation;
};

} // namespace welmora
