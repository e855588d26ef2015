#include "png_encoder.h"

#include <QImage>
#include <algorithm>
#include <png.h>
#include <vector>

namespace welmora {

namespace {

// Bytes converted at a time: a strip of some 64 KiB stays in the heap's reused memory and the cache,
// where the whole sheet converted at once would be tens of megabytes to allocate, fault in and free.
constexpr qsizetype kStripBytes = 64 * 1024;

enum class Layout
{
    rgb,       // opaque: R, G, B
    rgba,      // R, G, B, straight alpha
    grayAlpha, // every pixel grey (R = G = B): the grey value and straight alpha, half the bytes of RGBA
};

// Whether every pixel of a 32-bit image has R = G = B. Premultiplying scales the three channels alike,
// so equal premultiplied channels stay equal when the alpha is divided out again.
bool allGrey(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return false;
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned differ = 0;
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            differ |= ((p >> 16) ^ p) & 0xFF;
            differ |= ((p >> 8) ^ p) & 0xFF;
        }
        if (differ)
            return false;
    }
    return true;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

void flushNothing(png_structp) {}

// Rows [first, first + count) of the source as byte-ordered RGB or RGBA with straight alpha, as PNG
// stores them: Qt's own conversion, so the pixels are the ones a whole-image conversion gives.
QImage strip(const QImage& source, int first, int count, QImage::Format format)
{
    QImage rows(source.constScanLine(first), source.width(), count, source.bytesPerLine(), source.format());
    if (source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
        source.format() == QImage::Format_MonoLSB)
        rows.setColorTable(source.colorTable());
    return rows.convertToFormat(format);
}

// libpng reports errors by a long jump back here; nothing with a destructor lives in this frame, and
// the row buffer belongs to the caller.
bool writeRows(png_structp png, png_infop info, const QImage& image, Layout layout, QByteArray* out,
               std::vector<png_byte>* grey)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, &appendBytes, &flushNothing);
    const int colorType = layout == Layout::rgb    ? PNG_COLOR_TYPE_RGB
                          : layout == Layout::rgba ? PNG_COLOR_TYPE_RGB_ALPHA
                                                   : PNG_COLOR_TYPE_GRAY_ALPHA;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
                 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(image.dotsPerMeterX()),
                     static_cast<png_uint_32>(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const QImage::Format format = layout == Layout::rgb ? QImage::Format_RGB888 : QImage::Format_RGBA8888;
    const int width = image.width();
    const int stripRows = static_cast<int>(std::max<qsizetype>(1, kStripBytes / (qsizetype(width) * 4)));
    for (int first = 0; first < image.height(); first += stripRows) {
        const int count = std::min(stripRows, image.height() - first);
        const QImage rows = strip(image, first, count, format);
        for (int y = 0; y < count; ++y) {
            const png_byte* pixels = rows.constScanLine(y);
            if (layout != Layout::grayAlpha) {
                png_write_row(png, const_cast<png_bytep>(pixels));
                continue;
            }
            png_byte* packed = grey->data();
            for (int x = 0; x < width; ++x) {
                packed[2 * x] = pixels[4 * x];
                packed[2 * x + 1] = pixels[4 * x + 3];
            }
            png_write_row(png, packed);
        }
    }
    png_write_end(png, info);
    return true;
}

} // namespace

QByteArray encodePngFast(const QImage& source)
{
    if (source.isNull())
        return {};
    const bool alpha = source.hasAlphaChannel();
    const Layout layout = !alpha ? Layout::rgb : allGrey(source) ? Layout::grayAlpha : Layout::rgba;
    std::vector<png_byte> grey(layout == Layout::grayAlpha ? static_cast<std::size_t>(source.width()) * 2
                                                           : 0);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    QByteArray bytes;
    const bool written = info && writeRows(png, info, source, layout, &bytes, &grey);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written ? bytes : QByteArray();
}

} // namespace welmora
