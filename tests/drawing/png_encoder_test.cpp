// The fast PNG writer must give back exactly the picture it was handed, opaque or not, with its resolution.
#include "drawing/png_encoder.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace welmora {
namespace {

QImage sample(QImage::Format format)
{
    QImage image(37, 23, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(3, 4, 10, 6, QColor(0xB5, 0x46, 0x46));
    painter.fillRect(20, 2, 9, 15, QColor(30, 60, 200, 120));
    painter.drawLine(0, 22, 36, 0);
    painter.end();
    image.setDotsPerMeterX(7874);
    image.setDotsPerMeterY(3937);
    return image;
}

TEST(PngEncoder, DecodesToTheSamePixelsAndResolution)
{
    for (const auto format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
        SCOPED_TRACE(static_cast<int>(format));
        const QImage image = sample(format);
        const QByteArray png = encodePngFast(image);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage back = QImage::fromData(png, "PNG");
        ASSERT_EQ(back.size(), image.size());
        EXPECT_EQ(back.hasAlphaChannel(), image.hasAlphaChannel());
        const QImage::Format common = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        EXPECT_EQ(back.convertToFormat(common), image.convertToFormat(common));
        EXPECT_EQ(back.dotsPerMeterX(), 7874);
        EXPECT_EQ(back.dotsPerMeterY(), 3937);
    }
}

TEST(PngEncoder, EmptyForANullImage)
{
    EXPECT_TRUE(encodePngFast(QImage()).isEmpty());
}

} // namespace
} // namespace welmora
