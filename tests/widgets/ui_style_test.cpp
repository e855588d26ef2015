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

// A text size scaled by s takes a step of the type scale, never a size in between: each size in use loads a
// font engine, so the steps bound how many a window needs at any width.
TEST(UiStyleTest, ScaledTextSizesSnapToTheStepsOfTheTypeScale)
{
    const struct
    {
        double size;
        double s;
        int pixels;
    } cases[] = {
        {sizes::kControlText, 1.0, 14},
        {sizes::kBodyText, 0.78, 12}, // 11.7: whole pixels up to 16
        {sizes::kSecondaryText, 0.78, 10},
        {sizes::kSmallText, 0.78, 9}, // 9.36: below the steps
        {sizes::kTitleText, 1.08, 18},
        {sizes::kHeadingText, 1.08, 20}, // 17.28, 19.44
        {sizes::kPageTitleText, 0.95, 20},
        {sizes::kPageTitleText, 0.9, 18}, // 19: a tie takes the larger
        {sizes::kPageTitleText, 1.08, 20},
        {sizes::kDisplayText, 0.85, 20}, // 21.6, 20.4
        {sizes::kDisplayText, 0.93, 24},
        {sizes::kDisplayText, 1.08, 24}, // 22.32, 25.92
        {sizes::kSmallText, 2.0, 24},
        {sizes::kBodyText, 2.0, 30}, // beyond the steps
        {14.4, 1.0, 14},             // the platform's 9 points times kTextScale
    };
    for (const auto& c : cases)
        EXPECT_EQ(textPx(c.size, c.s), c.pixels) << c.size << " × " << c.s;
}

// A font from the type scale has the step's pixel size and one of the two weights, whatever the base had.
TEST(UiStyleTest, TextFontsTakeTheStepAndOneOfTwoWeights)
{
    QFont base;
    base.setPointSizeF(10.8);
    base.setWeight(QFont::DemiBold);
    const QFont regular = textFont(base, sizes::kBodyText, 0.9);
    EXPECT_EQ(regular.pixelSize(), 14); // 13.5
    EXPECT_EQ(regular.weight(), QFont::Normal);
    const QFont bold = textFont(base, sizes::kHeadingText, 1.0, true);
    EXPECT_EQ(bold.pixelSize(), 18);
    EXPECT_EQ(bold.weight(), QFont::Bold);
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
