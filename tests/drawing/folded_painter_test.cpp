#include "drawing/folded_painter.h"
#include "drawing/image_renderer.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace welmora {
namespace {

constexpr QSizeF kView(300, 172.5);

QImage render(PaperBoxType style, double pitch = -0.24, double yaw = 0.35, double s = 1)
{
    return ImageRenderer::renderFolded(FoldedPainter({style, {s, pitch, yaw}, 60, 40, 30}), kView, 2);
}

QPoint device(Point2 p)
{
    return {static_cast<int>(p.x * 2), static_cast<int>(p.y * 2)};
}

TEST(FoldedPainter, FacesOnATransparentCanvas)
{
    for (int i = 0; i < kPaperBoxTypeCount; ++i) {
        const PaperBoxType style = paperBoxTypeAt(i);
        SCOPED_TRACE(i);
        const QImage image = render(style);
        // No background: the corners stay transparent.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);

        // The last painted filled face shows its colour at its centre; an outline is dark.
        const FoldedScene scene = buildFoldedScene({style, {1, -0.24, 0.35}, 60, 40, 30}, 300, 172.5);
        for (auto it = scene.shapes.rbegin(); it != scene.shapes.rend(); ++it) {
            if (!it->fill || it->points.size() < 3)
                continue;
            Point2 c{0, 0};
            for (const Point2& p : it->points) {
                c.x += p.x / static_cast<double>(it->points.size());
                c.y += p.y / static_cast<double>(it->points.size());
            }
            const QRgb pixel = image.pixel(device(c));
            EXPECT_EQ(pixel, QColor::fromRgba(*it->fill).rgba()) << std::hex << pixel;
            break;
        }
        const Point2 a = scene.shapes.back().points[0];
        const Point2 b = scene.shapes.back().points[1];
        const QRgb edge = image.pixel(device({(a.x + b.x) / 2, (a.y + b.y) / 2}));
        EXPECT_LT(qGray(edge), 140) << std::hex << edge;
        EXPECT_GT(qAlpha(edge), 200);
    }
}

TEST(FoldedPainter, TurningChangesThePicture)
{
    EXPECT_NE(render(PaperBoxType::type1), render(PaperBoxType::type1, -0.24, 0.9));
    EXPECT_EQ(render(PaperBoxType::type1), render(PaperBoxType::type2));
}

TEST(FoldedPainter, ExportsAsPng)
{
    const QImage image = render(PaperBoxType::type4);
    const QByteArray png = ImageRenderer::encodePng(image);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(png, "PNG"));
    EXPECT_EQ(back.size(), QSize(600, 345));
    EXPECT_TRUE(back.hasAlphaChannel());
}

} // namespace
} // namespace welmora
