// The fast PNG writer must give back exactly the picture it was handed, opaque or not, with its resolution.
#include "drawing/png_encoder.h"

#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <latch>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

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

// The colour type in the PNG's header (IHDR): 2 RGB, 4 grey and alpha, 6 RGBA.
int colourType(const QByteArray& png)
{
    return png.size() > 25 ? static_cast<unsigned char>(png[25]) : -1;
}

// The file's structure read without libpng: every chunk's CRC, and the IDAT chunks joined inflating (with
// zlib's own Adler-32 check) to exactly one filter byte and the pixels per row.
void expectSoundStructure(const QByteArray& png, int bytesPerPixel)
{
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.constData());
    const auto be = [bytes](qsizetype at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
    };
    std::vector<unsigned char> stream;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string last;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be(at);
        ASSERT_LE(at + 12 + static_cast<qsizetype>(length), png.size());
        const std::string type(png.constData() + at + 4, 4);
        EXPECT_EQ(crc32(0L, bytes + at + 4, 4 + length), be(at + 8 + length)) << type;
        if (type == "IHDR") {
            width = be(at + 8);
            height = be(at + 12);
        }
        if (type == "IDAT")
            stream.insert(stream.end(), bytes + at + 8, bytes + at + 8 + length);
        last = type;
        at += 12 + length;
    }
    EXPECT_EQ(last, "IEND");
    const std::size_t rowBytes = 1 + width * static_cast<std::size_t>(bytesPerPixel);
    std::vector<unsigned char> raw(rowBytes * height + 1);
    uLongf rawLength = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawLength, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    EXPECT_EQ(rawLength, rowBytes * height);
}

// Every layout the writer chooses, on images taller than one converted strip and, for the tall ones, than
// one deflated part (the parts are deflated side by side and joined), with alpha between 0 and 255 on
// grey, where dividing the alpha out rounds.
TEST(PngEncoder, EveryLayoutDecodesToTheSamePixelsAcrossStripsAndParts)
{
    const auto grey = [](QImage::Format format, bool colour, int height = 157) {
        QImage image(61, height, format);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(QColor(0x42, 0x42, 0x42), 0.5));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 60, height - 1), 8, 8);
        for (int y = 0; y < height; y += 3)
            painter.fillRect(QRectF(3, y, 50, 1.5), QColor(0x1F, 0x1F, 0x1F, (y * 7) % 256));
        for (int y = 60; y + 30 < height; y += 200)
            painter.drawText(QRectF(4, y, 55, 30), QStringLiteral("订单 A=A"));
        if (colour)
            painter.fillRect(10, height - 7, 2, 2, QColor(0xB5, 0x46, 0x46));
        painter.end();
        return image;
    };
    const struct
    {
        const char* name;
        QImage image;
        int type;
    } cases[] = {
        {"grey with alpha, premultiplied", grey(QImage::Format_ARGB32_Premultiplied, false), 4},
        {"grey with alpha", grey(QImage::Format_ARGB32, false), 4},
        {"one coloured pixel near the end", grey(QImage::Format_ARGB32_Premultiplied, true), 6},
        {"opaque grey", grey(QImage::Format_RGB32, false), 2},
        {"grey with alpha as RGBA8888", grey(QImage::Format_RGBA8888, false), 6},
        {"indexed", grey(QImage::Format_ARGB32, true).convertToFormat(QImage::Format_Indexed8), 6},
        {"tall grey with alpha", grey(QImage::Format_ARGB32_Premultiplied, false, 1301), 4},
        {"tall, coloured in its last rows", grey(QImage::Format_ARGB32_Premultiplied, true, 1301), 6},
        {"tall opaque", grey(QImage::Format_RGB32, true, 1301), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray png = encodePngFast(c.image);
        EXPECT_EQ(colourType(png), c.type);
        expectSoundStructure(png, c.type == 2 ? 3 : c.type == 6 ? 4 : 2);
        const QImage back = QImage::fromData(png, "PNG");
        ASSERT_EQ(back.size(), c.image.size());
        // Read back as the program has always read its sheets: ARGB32 (or RGB32), never a grey format.
        EXPECT_EQ(back.format(), c.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const QImage::Format common =
            c.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        EXPECT_EQ(back.convertToFormat(common), c.image.convertToFormat(common));
    }
}

// The parts go to Qt's shared pool; encodes running inside that pool, more of them than it has threads,
// must neither wait on each other for ever nor mix their parts up.
TEST(PngEncoder, EncodesInsideABusySharedPoolGiveTheSameBytes)
{
    QImage image(97, 1500, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        for (int y = 0; y < image.height(); y += 5)
            painter.fillRect(QRectF(y % 40, y, 50, 3), QColor(0x1F, 0x1F, 0x1F, 40 + y % 200));
    }
    const QByteArray expected = encodePngFast(image);
    ASSERT_FALSE(expected.isEmpty());

    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(2);
    std::vector<QByteArray> results(6);
    std::latch finished(static_cast<std::ptrdiff_t>(results.size()));
    for (QByteArray& result : results) {
        pool->start([&image, &result, &finished] {
            result = encodePngFast(image);
            finished.count_down();
        });
    }
    const bool done = finished.try_wait() || [&finished] {
        for (int i = 0; i < 3000 && !finished.try_wait(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return finished.try_wait();
    }();
    ASSERT_TRUE(done) << "the encodes inside the pool did not finish within 30 s";
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    for (const QByteArray& result : results)
        EXPECT_EQ(result, expected);
}

TEST(PngEncoder, EmptyForANullImage)
{
    EXPECT_TRUE(encodePngFast(QImage()).isEmpty());
}

} // namespace
} // namespace welmora
