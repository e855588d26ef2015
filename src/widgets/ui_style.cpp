#include "ui_style.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace welmora {

double uiScale(int width)
{
    return std::clamp(width / kDesignWidth, kMinScale, kMaxScale);
}

int px(double value)
{
    return static_cast<int>(std::lround(value));
}

namespace {

// The steps a scaled size snaps to: every whole pixel up to 16, where one pixel is a visible step, then
// three steps for the large sizes, so that a heading scaled by s takes one of a few engines.
constexpr int kTextSteps[] = {10, 11, 12, 13, 14, 15, 16, 18, 20, 24};

} // namespace

int textPx(double size, double s)
{
    const double wanted = size * s;
    constexpr int first = kTextSteps[0];
    constexpr int last = kTextSteps[std::size(kTextSteps) - 1];
    if (!(wanted > first - 0.5) || wanted >= last + 2)
        return std::max(1, px(wanted));
    int best = first;
    for (const int step : kTextSteps) {
        if (std::abs(step - wanted) <= std::abs(best - wanted))
            best = step;
    }
    return best;
}

QFont textFont(const QFont& base, double size, double s, bool bold)
{
    QFont font = base;
    font.setPixelSize(textPx(size, s));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

void setTextFont(QWidget* widget, double size, double s, bool bold)
{
    widget->setFont(textFont(widget->font(), size, s, bold));
}

QString css(const QColor& colour)
{
    if (colour.alpha() == 255)
        return colour.name();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString textStyle(int fontPx, const QColor& colour)
{
    return QStringLiteral("font-size: %1px; color: %2;").arg(fontPx).arg(css(colour));
}

QString boldTextStyle(int fontPx, const QColor& colour)
{
    return QStringLiteral("font-size: %1px; font-weight: %2; color: %3;")
        .arg(fontPx)
        .arg(kBoldWeight)
        .arg(css(colour));
}

QString colourStyle(const QColor& colour)
{
    return QStringLiteral("color: %1;").arg(css(colour));
}

QString panelStyle(const QString& objectName, const QColor& background, int radius)
{
    return QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
        .arg(objectName, css(background))
        .arg(radius);
}

QString bareButtonStyle()
{
    return QStringLiteral("QPushButton { border: none; background: transparent; }");
}

QString outlinedButtonStyle(const QColor& colour, int radius)
{
    return QStringLiteral(
               "QPushButton { border: 1px solid %1; border-radius: %2px; color: %1; background: %3; }")
        .arg(css(colour))
        .arg(radius)
        .arg(css(palette::kWhite));
}

QString filledButtonStyle(const QColor& colour, int radius)
{
    // A disabled button must not look pressable: the same shape in the disabled greys.
    return QStringLiteral("QPushButton { border: none; border-radius: %1px; color: %2; background: %3; "
                          "font-weight: bold; } QPushButton:disabled { color: %4; background: %5; }")
        .arg(radius)
        .arg(css(palette::kWhite), css(colour), css(palette::kDisabledText),
             css(palette::kDisabledBackground));
}

QString flatToolButtonStyle(const QColor& colour, int fontPx)
{
    return QStringLiteral("QToolButton { color: %1; font-size: %2px; border: none; }")
        .arg(css(colour))
        .arg(fontPx);
}

QString hoverToolButtonStyle(int radius, const QColor& hover, const QColor& pressed)
{
    return QStringLiteral("QToolButton { border: none; border-radius: %1px; }"
                          "QToolButton:hover { background: %2; }"
                          "QToolButton:pressed { background: %3; }")
        .arg(radius)
        .arg(css(hover), css(pressed));
}

} // namespace welmora
