// Icons are the outlines of the icon font's glyphs: each is drawn in its colour at the size asked for and two
// icons differ; a code point the font lacks (a Chinese character) or a size of zero gives no icon instead of
// a blank one.
#include "widgets/material_icons.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace welmora {
namespace {

struct Ink
{
    int pixels = 0;
    bool allInColour = true;
};

Ink inkOf(const QImage& image, const QColor& colour)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            ++ink.pixels;
            if (c.alpha() == 255 && c.rgb() != colour.rgb())
                ink.allInColour = false;
        }
    return ink;
}

TEST(MaterialIconsTest, GlyphsAreDrawnInTheirColourAtEverySize)
{
    ASSERT_TRUE(MaterialIcons::available());
    const QColor red(0xB5, 0x46, 0x46);
    for (const int side : {16, 24, 48, 64}) {
        SCOPED_TRACE(side);
        const QIcon zoomIn = MaterialIcons::icon(MaterialIcons::zoomIn, red, side);
        const QIcon zoomOut = MaterialIcons::icon(MaterialIcons::zoomOut, red, side);
        ASSERT_FALSE(zoomIn.isNull());
        const QImage in = zoomIn.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage out = zoomOut.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(in.size(), QSize(side, side));
        const Ink ink = inkOf(in, red);
        // A magnifier covers a good part of its square, never all of it.
        EXPECT_GT(ink.pixels, side * side / 10);
        EXPECT_LT(ink.pixels, side * side * 9 / 10);
        EXPECT_TRUE(ink.allInColour);
        EXPECT_NE(in, out);
    }
}

TEST(MaterialIconsTest, NoIconForAMissingGlyphOrNoSize)
{
    EXPECT_TRUE(MaterialIcons::icon(u'中', Qt::black, 24).isNull());
    EXPECT_TRUE(MaterialIcons::icon(MaterialIcons::zoomIn, Qt::black, 0).isNull());
}

} // namespace
} // namespace welmora
