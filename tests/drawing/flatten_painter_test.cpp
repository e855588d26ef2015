#include "drawing/drawing_text.h"
#include "drawing/flatten_painter.h"
#include "drawing/image_renderer.h"

#include <QImage>
#include <QPainter>
#include <QtMath>
#include <gtest/gtest.h>

namespace welmora {
namespace {

// Renders at pixel ratio 3 so that a 1-px crease covers whole device pixels and its colour is exact.
constexpr double kRatio = 3;
constexpr BoxLayoutInput kBoard{60, 40, 30, 4};

QImage render(PaperBoxType style, double connection, double s = 1, BoxLayoutInput box = kBoard)
{
    return ImageRenderer::renderFlat(FlattenPainter({style, box, s, connection}), kRatio);
}

QImage render(const FlattenPainter& painter)
{
    return ImageRenderer::renderFlat(painter, kRatio);
}

// The device pixel under a logical point.
QRgb at(const QImage& image, double x, double y)
{
    return image.pixel(static_cast<int>(x * kRatio), static_cast<int>(y * kRatio));
}

enum class Ink
{
    white,
    outline,
    crease,
    dark,
    grey
};

bool is(QRgb p, Ink ink)
{
    const auto near = [p](int r, int g, int b) {
        return std::abs(qRed(p) - r) <= 6 && std::abs(qGreen(p) - g) <= 6 && std::abs(qBlue(p) - b) <= 6 &&
               qAlpha(p) == 255;
    };
    switch (ink) {
    case Ink::white:
        return near(255, 255, 255);
    case Ink::outline:
        return near(0x20, 0x20, 0x20);
    case Ink::crease:
        return near(0x76, 0x76, 0x76);
    case Ink::dark:
        return qGray(p) < 120;
    case Ink::grey:
        return qAlpha(p) == 255 && qGray(p) < 200;
    }
    return false;
}

struct Probe
{
    const char* what;
    double x;
    double y;
    Ink ink;
};

void expectProbes(const QImage& image, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes) {
        const QRgb pixel = at(image, p.x, p.y);
        EXPECT_TRUE(is(pixel, p.ink))
            << p.what << " at (" << p.x << ", " << p.y << ") is #" << std::hex << pixel;
    }
}

// Bounding box, in logical pixels, of the dark pixels inside a logical rectangle: where a caption lies.
QRectF inkBox(const QImage& image, QRectF area)
{
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    const QRect device(static_cast<int>(area.left() * kRatio), static_cast<int>(area.top() * kRatio),
                       static_cast<int>(area.width() * kRatio), static_cast<int>(area.height() * kRatio));
    for (int y = std::max(0, device.top()); y <= std::min(image.height() - 1, device.bottom()); ++y)
        for (int x = std::max(0, device.left()); x <= std::min(image.width() - 1, device.right()); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0)
        return {};
    return QRectF(minX / kRatio, minY / kRatio, (maxX - minX + 1) / kRatio, (maxY - minY + 1) / kRatio);
}

TEST(FlattenPainter, HalfStripOfTheBoardDefaults)
{
    const QImage image = render(PaperBoxType::type1, 0);
    ASSERT_EQ(image.width(), qCeil(291.2 * kRatio));
    ASSERT_EQ(image.height(), qCeil(218 * kRatio));
    expectProbes(image, {
                            // The ear spans x 0 … 11.2 between the creases at y 56 and 140.
                            {"ear left edge", 0.2, 70, Ink::outline},
                            {"ear top edge", 5, 56, Ink::outline},
                            {"ear bottom edge", 5, 140, Ink::outline},
                            {"beside the ear, above it", 5, 40, Ink::white},
                            {"inside the ear", 5, 70, Ink::white},
                            {"ear crease, a dash", 11.2, 58, Ink::crease},
                            {"ear crease, a gap", 11.2, 62.5, Ink::white},
                            // Panels 11.2 … 179.2 and 179.2 … 291.2 with a crease between them.
                            {"panel crease, a dash", 179.2, 58, Ink::crease},
                            {"panel crease, a gap", 179.2, 62.5, Ink::white},
                            {"last panel's right edge", 291.0, 100, Ink::outline},
                            {"inside panel 0", 95, 120, Ink::white},
                            // Top flaps narrow to 95 % at y 0; bottom flaps end at y 196.
                            {"top flap's free edge", 95, 0.3, Ink::outline},
                            {"top flap's inset corner", 12.5, 1, Ink::white},
                            {"bottom flap's free edge", 95, 195.8, Ink::outline},
                            {"caption band", 150, 210, Ink::white},
                        });

    // Captions: 长60 under panel 0 at x 95.2, 宽40 under panel 1 at x 235.2, both centred at y 208.
    const struct
    {
        QRectF area;
        QPointF centre;
    } captions[] = {
        {{60, 198, 70, 20}, {95.2, 208}},
        {{200, 198, 70, 20}, {235.2, 208}},
    };
    for (const auto& c : captions) {
        const QRectF box = inkBox(image, c.area);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_NEAR(box.center().x(), c.centre.x(), 1.5);
        EXPECT_NEAR(box.center().y(), c.centre.y(), 2.0);
        EXPECT_GT(box.width(), 15);
        EXPECT_GT(box.height(), 7);
    }
    // 高30 in the middle of panel 0's body, where no line runs; the ear is left clear.
    const QRectF height = inkBox(image, {60, 85, 70, 26});
    ASSERT_FALSE(height.isEmpty());
    EXPECT_NEAR(height.center().x(), 95.2, 1.5);
    EXPECT_NEAR(height.center().y(), 98, 2.0);
    EXPECT_TRUE(inkBox(image, {1, 60, 9, 76}).isEmpty());
}

// The x of every vertical line across the body of a strip (outline or crease), in logical pixels: the
// columns inked over at least a third of the rows between the creases at y 56 and 140.
std::vector<double> verticalLines(const QImage& image, double top, double bottom)
{
    std::vector<double> lines;
    const int y0 = static_cast<int>((top + 3) * kRatio);
    const int y1 = static_cast<int>((bottom - 3) * kRatio);
    bool inLine = false;
    int start = 0;
    for (int x = 0; x <= image.width(); ++x) {
        int inked = 0;
        for (int y = y0; x < image.width() && y < y1; ++y)
            inked += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
        const bool line = x < image.width() && inked * 3 >= (y1 - y0);
        if (line && !inLine)
            start = x;
        if (!line && inLine)
            lines.push_back((start + x) / 2.0 / kRatio);
        inLine = line;
    }
    return lines;
}

TEST(FlattenPainter, WholeStripFoldsInOrder)
{
    // Read back from the picture: the panels along the whole blank are the joint 4, then 长 60, 宽 40,
    // 长 60, 宽 40 in folding order (the second half was drawn turned by half a turn: 60, 40, 40, 60).
    const struct
    {
        PaperBoxType style;
        double top;
        double bottom;
    } cases[] = {
        {PaperBoxType::type2, 56, 140},
        {PaperBoxType::type4, 56, 140},
        {PaperBoxType::type3, 56, 140},
        {PaperBoxType::type5, 0, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(title(c.style));
        const QImage image = render(c.style, 1);
        const std::vector<double> lines = verticalLines(image, c.top, c.bottom);
        ASSERT_EQ(lines.size(), 6u);
        const double expected[] = {4, 60, 40, 60, 40};
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_NEAR((lines[i + 1] - lines[i]) / kDrawingScale, expected[i], 0.5) << i;
    }

    const QImage image = render(PaperBoxType::type2, 1);
    ASSERT_EQ(image.width(), qCeil(571.2 * kRatio));
    ASSERT_EQ(image.height(), qCeil(218 * kRatio));
    expectProbes(image, {
                            // The joint at 291.2 is a dashed crease over a white line: no cut outline.
                            {"joint, a dash", 291.2, 100.5, Ink::crease},
                            {"joint, a gap", 291.2, 102.5, Ink::white},
                            {"far end's edge", 570.9, 100, Ink::outline},
                            {"inside the second half", 450, 120, Ink::white},
                        });
    // Every panel's caption under the blank, centred on its panel: 长60, 宽40, 长60, 宽40.
    for (const double centre : {95.2, 235.2, 375.2, 515.2}) {
        const QRectF box = inkBox(image, {centre - 35, 198, 70, 20});
        ASSERT_FALSE(box.isEmpty()) << centre;
        EXPECT_NEAR(box.center().x(), centre, 1.5);
    }
    // No caption inside the flaps.
    for (const double left : {40.0, 200.0, 320.0, 480.0})
        EXPECT_TRUE(inkBox(image, {left, 4, 60, 14}).isEmpty()) << left;
}

TEST(FlattenPainter, StylesThatShareAPicture)
{
    const struct
    {
        const char* what;
        PaperBoxType a;
        double connectionA;
        PaperBoxType b;
        double connectionB;
    } cases[] = {
        {"type4 half as type2", PaperBoxType::type4, 0, PaperBoxType::type2, 0},
        {"type4 whole as type2", PaperBoxType::type4, 1, PaperBoxType::type2, 1},
        {"type3 half as type2", PaperBoxType::type3, 0, PaperBoxType::type2, 0},
        {"type3 whole as type2", PaperBoxType::type3, 1, PaperBoxType::type2, 1},
        {"type1 as type2", PaperBoxType::type1, 1, PaperBoxType::type2, 1},
        {"type7 ignores the whole switch", PaperBoxType::type7, 0, PaperBoxType::type7, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render(c.a, c.connectionA), render(c.b, c.connectionB)) << c.what;
    EXPECT_NE(render(PaperBoxType::type5, 0), render(PaperBoxType::type5, 1));
}

TEST(FlattenPainter, CaptionsFollowTheLargerPanel)
{
    // Width greater than length is possible only through the drawing's own inputs: the captions swap.
    BoxLayoutData swapped = buildBoxLayout({40, 60, 30, 4}, PaperBoxType::type1);
    const FlattenPainter painter({PaperBoxType::type1, {40, 60, 30, 4}, 1, 0}, swapped);
    const FlattenPainter regular({PaperBoxType::type1, kBoard, 1, 0});
    const QImage a = render(painter);
    const QImage b = render(regular);
    // Panel 0 is now 112 px wide: its caption (宽40) is centred at 11.2 + 56, panel 1's (长60) at
    // 11.2 + 112 + 84; the blank is 252 high, so the captions hang at y 264.
    const QRectF first = inkBox(a, {30, 254, 80, 20});
    const QRectF second = inkBox(a, {170, 254, 80, 20});
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NEAR(first.center().x(), 67.2, 1.5);
    EXPECT_NEAR(second.center().x(), 207.2, 1.5);
    // The same two captions as the regular drawing, only swapped: 宽40 there lies over panel 1.
    const QRectF regularWidth = inkBox(b, {200, 198, 70, 20});
    EXPECT_NEAR(first.width(), regularWidth.width(), 0.7);

    // One panel only: no captions anywhere.
    BoxLayoutData one = buildBoxLayout(kBoard, PaperBoxType::type1);
    one.panelWidths.resize(1);
    one.panelOffsets.resize(2);
    const QImage half = render(FlattenPainter({PaperBoxType::type1, kBoard, 1, 0}, one));
    EXPECT_TRUE(inkBox(half, {1, 85, 9, 26}).isEmpty());    // no 高 on the ear
    EXPECT_TRUE(inkBox(half, {0, 198, 180, 20}).isEmpty()); // nothing under the blank
    const QImage whole = render(FlattenPainter({PaperBoxType::type1, kBoard, 1, 1}, one));
    EXPECT_TRUE(inkBox(whole, {182, 2, 160, 16}).isEmpty()); // no 长 or 宽 in the second half's flap
    EXPECT_TRUE(inkBox(whole, {185, 85, 40, 26}).isEmpty()); // no 高 beside the joint
}

TEST(FlattenPainter, OneSideFlapsStripHasItsRealPanelsAndJoint)
{
    // 有底无盖: the joint 4 cm (11.2 px), panels 长60 and 宽40, the body H 30 (84 px) from the open top
    // edge at y 0, the flaps W/2 = 20 (56 px) under it.
    const QImage half = render(PaperBoxType::type5, 0);
    ASSERT_EQ(half.width(), qCeil(104 * 2.8 * kRatio));
    expectProbes(half, {
                           {"open top edge over panel 0", 95, 0.3, Ink::outline},
                           {"joint's crease, a dash", 11.2, 2, Ink::crease},
                           {"panel crease", 179.2, 2, Ink::crease},
                           {"inside the body", 95, 60, Ink::white},
                           {"flap crease, a dash", 95.5, 84, Ink::crease},
                           {"flap's free edge", 95, 139.8, Ink::outline},
                       });
    const std::vector<double> lines = verticalLines(half, 0, 84);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR((lines[1] - lines[0]) / kDrawingScale, 4, 0.5);
    EXPECT_NEAR((lines[2] - lines[1]) / kDrawingScale, 60, 0.5);
    EXPECT_NEAR((lines[3] - lines[2]) / kDrawingScale, 40, 0.5);
}

TEST(FlattenPainter, LidAndBase)
{
    const QImage image = render(PaperBoxType::type7, 0);
    ASSERT_EQ(image.width(), qCeil(358.4 * kRatio));
    // e = 358.4, f = 291.2; the 70 % figure with its caption line is centred in the 313.2-high canvas.
    const double x0 = (358.4 - 0.7 * 358.4) / 2;
    const double y0 = (313.2 - 0.7 * (22 + 291.2)) / 2;
    const auto place = [&](double x, double y) { return QPointF(x0 + 0.7 * x, y0 + 0.7 * y); };
    const QPointF outerTop = place(150, 0);
    const QPointF baseEdge = place(150, 89.6);
    const QPointF crease = place(95.2, 3);
    const QPointF inside = place(150, 150);
    const QPointF outside = place(-10, 150);
    expectProbes(image, {
                            {"outer top edge", outerTop.x(), outerTop.y(), Ink::dark},
                            {"base panel's top edge", baseEdge.x(), baseEdge.y(), Ink::dark},
                            {"inside the base panel", inside.x(), inside.y(), Ink::white},
                            {"left of the figure", outside.x(), outside.y(), Ink::white},
                        });
    EXPECT_LT(qGray(at(image, crease.x(), crease.y())), 230);
}

TEST(FlattenPainter, PlainSheetIsItsOutline)
{
    // 60 × 40 cm: a 168 × 112 px outline, 长60 in the band under it, 宽40 in its middle.
    const FlattenPainter painter({PaperBoxType::type6, kBoard, 1, 0});
    const QImage image = render(painter);
    ASSERT_EQ(image.width(), qCeil(168 * kRatio));
    expectProbes(image, {
                            {"left edge", 0.3, 56, Ink::outline},
                            {"right edge", 167.7, 30, Ink::outline},
                            {"bottom edge", 30, 111.7, Ink::outline},
                            {"inside", 30, 30, Ink::white},
                        });
    const QRectF length = inkBox(image, {40, 115, 88, 18});
    const QRectF width = inkBox(image, {40, 40, 88, 32});
    ASSERT_FALSE(length.isEmpty());
    ASSERT_FALSE(width.isEmpty());
    EXPECT_NEAR(length.center().x(), 84, 1.5);
    EXPECT_NEAR(width.center().x(), 84, 1.5);
    EXPECT_NEAR(width.center().y(), 56, 2.0);
}

TEST(FlattenPainter, EveryStyleAtEveryScale)
{
#ifdef _WIN32
    GTEST_SKIP() << "measured with the Linux machine's fonts; under Wine the text is set in the fonts Wine "
                    "maps, with other widths (docs/windows.md)";
#endif
    for (const double s : {0.78, 1.0, 1.08})
        for (int i = 0; i < kPaperBoxTypeCount; ++i)
            for (const double connection : {0.0, 1.0}) {
                const FlattenPainter painter({paperBoxTypeAt(i), kBoard, s, connection});
                const QImage image = render(painter);
                SCOPED_TRACE(testing::Message() << "type" << i + 1 << " s " << s << " whole " << connection);
                EXPECT_EQ(image.width(), qCeil(painter.canvasSize().width() * kRatio - 1e-6));
                EXPECT_EQ(image.height(), qCeil(painter.canvasSize().height() * kRatio - 1e-6));
                EXPECT_TRUE(is(image.pixel(image.width() / 2, image.height() - 1), Ink::white) ||
                            painter.kind() == FlatDrawingKind::strip);
                // Something is drawn: dark lines, or the placeholder's grey caption.
                const QRgb centre =
                    at(image, painter.canvasSize().width() / 2, painter.canvasSize().height() / 2);
                EXPECT_TRUE(!inkBox(image, QRectF(QPointF(0, 0), painter.canvasSize())).isEmpty() ||
                            (painter.kind() == FlatDrawingKind::placeholder && is(centre, Ink::grey)));
            }
}

} // namespace
} // namespace welmora

namespace welmora {
namespace {

// The drawing as a view shows it: fitted by `scale` (the view's transform) into an image of
// `pixelRatio`, with room below the canvas for captions that grow past it.
QImage renderFitted(const FlattenPainter& painter, double scale, double pixelRatio)
{
    const QSizeF canvas = painter.canvasSize() * scale + QSizeF(0, 30);
    return ImageRenderer::render(
        canvas, pixelRatio,
        [&](QPainter& p) {
            p.scale(scale, scale);
            painter.paint(p);
        },
        Qt::white);
}

// Height, in logical pixels, of the black caption ink below the strip (y beyond `stripBottom`).
double captionInkHeight(const QImage& image, double stripBottom, double pixelRatio)
{
    int top = INT_MAX, bottom = -1;
    for (int y = static_cast<int>(std::ceil((stripBottom + 1) * pixelRatio)); y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < 0 ? 0 : (bottom - top + 1) / pixelRatio;
}

TEST(FlattenPainterCaptions, KeepALegibleSizeHoweverFarTheDrawingIsFitted)
{
#ifdef _WIN32
    GTEST_SKIP() << "measured with the Linux machine's fonts; under Wine the text is set in the fonts Wine "
                    "maps, with other widths (docs/windows.md)";
#endif
    // The half strip of 60 × 40 × 30 is 291 px wide; a view of about 300 px fits it at 1, a narrow
    // column at 0.3, the whole blank in a small preview at 0.15. The glyphs of an 11 px caption are
    // about 10 px high; at 12·s a little more.
    const FlattenPainter strip({PaperBoxType::type1, kBoard, 1, 0});
    const double stripBottom = 196; // the bottom flaps end here; only captions lie below
    const struct
    {
        double scale;
        double ratio;
        double minHeight;
        double maxHeight;
    } cases[] = {
        {1.0, 1, 9, 13},    {0.5, 1, 8.5, 12}, {0.3, 1, 8.5, 12},
        {0.15, 1, 8.5, 12}, {0.3, 3, 8.5, 12}, {0.15, 2, 8.5, 12}, // exports: the same in logical pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " ratio " << c.ratio);
        const QImage image = renderFitted(strip, c.scale, c.ratio);
        const double height = captionInkHeight(image, stripBottom * c.scale, c.ratio);
        EXPECT_GE(height, c.minHeight);
        EXPECT_LE(height, c.maxHeight);
        // In device pixels the picture's captions grow with its pixel ratio.
        EXPECT_GE(height * c.ratio, c.minHeight * c.ratio);
    }
    // The size asked for: 12·s where that is legible, else what keeps 11 px after the painter's scale.
    QImage scratch(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&scratch);
    p.scale(0.3, 0.3);
    EXPECT_NEAR(captionPixelSize(p, 12) * 0.3, kMinCaptionPixels, 1e-9);
    p.resetTransform();
    EXPECT_EQ(captionPixelSize(p, 12), 12);
}

TEST(FlattenPainterCaptions, NumbersInTheDisplayUnit)
{
    const struct
    {
        double cm;
        LengthUnit unit;
        bool whole;
        const char* text;
    } cases[] = {
        {60, LengthUnit::cm, true, "60"},       {40.4, LengthUnit::cm, true, "40"},
        {12.5, LengthUnit::cm, false, "12.5"},  {30, LengthUnit::cm, false, "30"},
        {60, LengthUnit::m, true, "0.6"},       {30, LengthUnit::m, false, "0.3"},
        {12.5, LengthUnit::m, false, "0.125"},  {60, LengthUnit::inch, true, "23.62"},
        {30, LengthUnit::inch, false, "11.81"}, {25.4, LengthUnit::inch, true, "10"},
        {8, LengthUnit::inch, true, "3.15"},    {60, *parseLengthUnit("米"), true, "0.6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlattenPainter::captionNumber(c.cm, c.unit, c.whole), QString::fromUtf8(c.text))
            << c.cm << " " << unitName(c.unit);

    // The drawing itself changes with the unit: the captions differ, the lines do not (above the ear's
    // 高 caption nothing differs).
    const QImage cm = render(FlattenPainter({PaperBoxType::type1, kBoard, 1, 0, LengthUnit::cm}));
    const QImage inch = render(FlattenPainter({PaperBoxType::type1, kBoard, 1, 0, LengthUnit::inch}));
    ASSERT_EQ(cm.size(), inch.size());
    EXPECT_NE(inkBox(cm, {60, 198, 70, 20}), inkBox(inch, {60, 198, 70, 20}));
    EXPECT_EQ(cm.copy(0, 0, cm.width(), 80 * 3), inch.copy(0, 0, inch.width(), 80 * 3));
}

} // namespace
} // namespace welmora
