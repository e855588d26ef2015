/*
 * Paints an animated two-state switch worked by mouse or Space. m_on changes at once, while
 * m_position runs from 0 to 1 behind it and drives the knob and the pill colour. User input goes
 * through setOn and then emits toggled.
 */
#include "crease_switch.h"

#include "widgets/ui_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace welmora {

namespace {

// Blends linearly per channel: t = 0 gives a, t = 1 gives b. Alpha is not carried over.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

CreaseSwitch::CreaseSwitch(bool on, QWidget* parent)
    : QWidget(parent), m_on(on), m_position(on ? 1.0 : 0.0), m_animation(new QVariantAnimation(this))
{
    setFixedSize(140, 46);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_position = v.toDouble();
        update();
    });
}

// Emits no signal, so code can set the state without triggering its own toggled handler.
void CreaseSwitch::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    m_animation->stop();
    // Starts from the current position, so a switch reversed halfway turns back without a jump.
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(on ? 1.0 : 0.0);
    m_animation->start();
}

void CreaseSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the switch cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    setOn(!m_on);
    emit toggled(m_on);
}

void CreaseSwitch::keyPressEvent(QKeyEvent* event)
{
    // Space turns the switch; Enter is left to the form, where it means "确定".
    if (event->key() == Qt::Key_Space) {
        setOn(!m_on);
        emit toggled(m_on);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CreaseSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = pill.height() / 2;
    const double t = m_position;
    p.setPen(QPen(mix(palette::kFieldBorder, palette::kAlertRed, t), 1.2));
    p.setBrush(mix(palette::kWhite, palette::kAlertRed, t));
    p.drawRoundedRect(pill, radius, radius);

    const double knob = pill.height() - 8;
    // With the fixed size the pill is 138 by 44 and the knob 36, so x runs from 5 to 99, leaving 4
    // pixels at either end.
    const double x = pill.left() + 4 + (pill.width() - 8 - knob) * t;
    p.setPen(Qt::NoPen);
    p.setBrush(m_on ? palette::kWhite : palette::kAlertRed);
    p.drawEllipse(QRectF(x, pill.top() + 4, knob, knob));

    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(m_on ? palette::kWhite : palette::kSwitchOffText);
    // The text takes the side away from the resting knob: from 17 to 95 when on, from 45 to 123
    // when off.
    const QRectF textArea =
        m_on ? QRectF(pill.left() + 16, pill.top(), pill.width() - knob - 24, pill.height())
             : QRectF(pill.left() + knob + 8, pill.top(), pill.width() - knob - 24, pill.height());
    p.drawText(textArea, (m_on ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
               m_on ? QStringLiteral("连做") : QStringLiteral("不连做"));
}

} // namespace welmora
