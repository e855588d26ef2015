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

// The laid-out width of a strip caption at s = 1.
double captionWidth(const QString& text)
{
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    return textSize(painter, drawingFont(painter, 12, 700), text).width();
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

    // Captions: 长60 over panel 0 at x 95.2, 宽40 over panel 1 at x 235.2, both centred at y 208;
    // 高30 centred on the ear at (5.6, 98).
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
    const QRectF height = inkBox(image, {0, 85, 40, 26});
    ASSERT_FALSE(height.isEmpty());
    EXPECT_LT(height.left(), 0.5); // centred at x 5.6, so it runs off the canvas's left edge
    EXPECT_NEAR(height.center().y(), 98, 2.0);
}

TEST(FlattenPainter, WholeStripMeetsOnAFold)
{
    const QImage image = render(PaperBoxType::type2, 1);
    ASSERT_EQ(image.width(), qCeil(571.2 * kRatio));
    ASSERT_EQ(image.height(), qCeil(196 * kRatio));
    expectProbes(image, {
                            // The joint at 291.2 is a dashed crease over a white line: no cut outline.
                            {"joint, a dash", 291.2, 100.5, Ink::crease},
                            {"joint, a gap", 291.2, 102.5, Ink::white},
                            {"joint in the flap band, a dash", 291.2, 16.5, Ink::crease},
                            // The second half is mirrored: its panel 0 ends the blank with a left edge
                            // turned into the right end.
                            {"far end's edge", 570.9, 100, Ink::outline},
                            {"second half's panel crease", 291.2 + 112, 58.5, Ink::crease},
                            {"inside the second half", 450, 120, Ink::white},
                        });
    // Captions inside the top flaps at y 10: 宽40 at 347.2 next to the joint, 长60 beyond at 487.2.
    const QRectF width = inkBox(image, {310, 1, 75, 18});
    const QRectF length = inkBox(image, {450, 1, 75, 18});
    ASSERT_FALSE(width.isEmpty());
    ASSERT_FALSE(length.isEmpty());
    EXPECT_NEAR(width.center().x(), 347.2, 1.5);
    EXPECT_NEAR(length.center().x(), 487.2, 1.5);
    EXPECT_NEAR(length.center().y(), 10, 2.0);
    // 高30 is centred at x 291.2 + 12 over the joint's crease; its right half shows where it lies.
    const QRectF height = inkBox(image, {294, 88, 40, 20});
    ASSERT_FALSE(height.isEmpty());
    EXPECT_NEAR(height.right(), 291.2 + 12 + captionWidth(QStringLiteral("高30")) / 2, 1.5);
    EXPECT_NEAR(height.center().y(), 98, 2.0);
    // The first half has no captions.
    EXPECT_TRUE(inkBox(image, {40, 2, 100, 16}).isEmpty());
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

TEST(FlattenPainter, OpenTray)
{
    const double s = 1;
    const QImage half = render(PaperBoxType::type5, 0, s);
    // 80 % of the figure, moved in by 10 % of the canvas: logical x = 0.1·274.4 + 0.8·x.
    const auto place = [](double x, double y) { return QPointF(27.44 + 0.8 * x, 19 + 0.8 * y); };
    const double a = 84;         // row height, H·k
    const double f = 22.4 + 168; // ear tab + L·k
    const QPointF tabCrease = place(22.4, 3);
    const QPointF rowCrease = place(f + a + 20, a);
    const QPointF cell = place(100, 40);
    const QPointF rowCreaseGap = place(8, a); // 6 on, 4 off from x 0: 8 lies in a gap
    expectProbes(half, {
                           {"tab crease under the outline", tabCrease.x(), tabCrease.y(), Ink::dark},
                           {"inside the length panel", cell.x(), cell.y(), Ink::white},
                           {"row crease beyond the figure", rowCrease.x(), rowCrease.y(), Ink::white},
                           {"row crease gap on the tab", rowCreaseGap.x(), rowCreaseGap.y(), Ink::white},
                       });
    const QPointF rowCreaseDash = place(3, a);
    const QRgb dash = at(half, rowCreaseDash.x(), rowCreaseDash.y());
    EXPECT_LT(qGray(dash), 220) << std::hex << dash; // scaled to 0.8 px it is a light grey, not white

    // A fractional height prints with one decimal, a whole one without.
    for (const double h : {12.5, 30.0}) {
        const QImage image = render(PaperBoxType::type5, 0, s, {60, 40, h, 4});
        EXPECT_FALSE(inkBox(image, {0, 0, 400, 400}).isEmpty());
    }
    EXPECT_NE(inkBox(render(PaperBoxType::type5, 0, s, {60, 40, 12.5, 4}), {150, 60, 120, 30}).width(),
              inkBox(render(PaperBoxType::type5, 0, s, {60, 40, 12.0, 4}), {150, 60, 120, 30}).width());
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

TEST(FlattenPainter, PlaceholderShowsTheTitle)
{
    const FlattenPainter painter({PaperBoxType::type6, kBoard, 1, 0});
    EXPECT_EQ(painter.kind(), FlatDrawingKind::placeholder);
    const QImage image = render(painter);
    const QRectF text = [&] {
        QImage grey = image;
        int minX = INT_MAX, maxX = -1;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                if (qGray(grey.pixel(x, y)) < 200) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        return QRectF(minX / kRatio, 0, (maxX - minX) / kRatio, 1);
    }();
    EXPECT_NEAR(text.center().x(), painter.canvasSize().width() / 2, 2);
    EXPECT_GT(text.width(), 80); // "其他 预览开发中..." at 14 px
}

TEST(FlattenPainter, EveryStyleAtEveryScale)
{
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
        const char* unit;
        bool whole;
        const char* text;
    } cases[] = {
        {60, "cm", true, "60"},      {40.4, "cm", true, "40"},    {12.5, "cm", false, "12.5"},
        {30, "cm", false, "30"},     {60, "m", true, "0.6"},      {30, "m", false, "0.3"},
        {12.5, "m", false, "0.125"}, {60, "inch", true, "23.62"}, {30, "inch", false, "11.81"},
        {25.4, "inch", true, "10"},  {8, "inch", true, "3.15"},   {60, "米", true, "0.6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlattenPainter::captionNumber(c.cm, c.unit, c.whole), QString::fromUtf8(c.text))
            << c.cm << " " << c.unit;

    // The drawing itself changes with the unit: the captions differ, the lines do not (above the ear's
    // 高 caption nothing differs).
    const QImage cm = render(FlattenPainter({PaperBoxType::type1, kBoard, 1, 0, "cm"}));
    const QImage inch = render(FlattenPainter({PaperBoxType::type1, kBoard, 1, 0, "inch"}));
    ASSERT_EQ(cm.size(), inch.size());
    EXPECT_NE(inkBox(cm, {60, 198, 70, 20}), inkBox(inch, {60, 198, 70, 20}));
    EXPECT_EQ(cm.copy(0, 0, cm.width(), 80 * 3), inch.copy(0, 0, inch.width(), 80 * 3));
}

} // namespace
} // namespace welmora
