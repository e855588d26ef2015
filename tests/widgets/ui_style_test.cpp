// The look's shared arithmetic and style sheets: the page scale every screen derives its sizes from, the
// rounding of sizes to pixels, and colours written into style sheets with their transparency kept.
#include "widgets/ui_style.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(UiStyleTest, PageScaleFollowsTheWidthWithinItsBounds)
{
    const struct
    {
        int width;
        double scale;
    } cases[] = {
        {0, 0.78},
        {200, 0.78},
        {327, 0.78}, // narrower than 0.78 × 420 keeps the smallest scale
        {336, 0.8},
        {420, 1.0},
        {441, 1.05}, // in between: width ÷ 420
        {453, 1.0785714285714286},
        {454, 1.08},
        {1280, 1.08}, // wider keeps the largest
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(uiScale(c.width), c.scale) << c.width;
}

TEST(UiStyleTest, SizesRoundToTheNearestPixelWithHalvesAwayFromZero)
{
    const struct
    {
        double value;
        int pixels;
    } cases[] = {
        {0.0, 0}, {0.49, 0}, {0.5, 1}, {1.5, 2}, {2.5, 3}, {12 * 0.78, 9}, {15 * 0.9, 14}, {-2.5, -3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(px(c.value), c.pixels) << c.value;
}

// A translucent colour in a style sheet stays translucent: the preview's dimming over the window lets the
// page show through instead of painting it black.
TEST(UiStyleTest, TranslucentColoursKeepTheirAlphaInStyleSheets)
{
    QWidget widget;
    widget.setAttribute(Qt::WA_StyledBackground, true);
    widget.setObjectName(QStringLiteral("dimmed"));
    widget.setStyleSheet(QStringLiteral("#dimmed { background: %1; }").arg(css(palette::kBarrier)));
    widget.resize(20, 20);

    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();

    const QColor pixel = image.pixelColor(10, 10);
    // White under black at 110/255: 255 × (1 − 110/255) = 145.
    EXPECT_NEAR(pixel.red(), 145, 2);
    EXPECT_EQ(pixel.red(), pixel.green());
    EXPECT_EQ(pixel.red(), pixel.blue());
}

} // namespace
} // namespace welmora
