#include "png_encoder.h"

#include <QImage>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <zlib.h>

namespace welmora {

namespace {

// Bytes converted at a time: a strip of some 64 KiB stays in the heap's reused memory and the cache,
// where the whole sheet converted at once would be tens of megabytes to allocate, fault in and free.
constexpr qsizetype kStripBytes = 64 * 1024;
// Rows below which a part of the image is not worth a thread of its own.
constexpr int kMinRowsPerPart = 256;
constexpr unsigned kMaxParts = 4;

enum class Layout
{
    rgb,       // opaque: R, G, B
    rgba,      // R, G, B, straight alpha
    grayAlpha, // every pixel grey (R = G = B): the grey value and straight alpha, half the bytes of RGBA
};

int channels(Layout layout)
{
    return layout == Layout::rgb ? 3 : layout == Layout::rgba ? 4 : 2;
}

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

// One part of the image data: rows [first, last) as PNG scanlines (filter byte 0, then the pixels),
// deflated on their own (raw deflate, no zlib header) and ended on a byte boundary, so that the parts
// joined in order are one deflate stream; the last part ends the stream.
struct Part
{
    int first = 0;
    int last = 0;
    bool final = false;
    std::vector<unsigned char> deflated;
    uLong adler = 0;
    uLong length = 0; // uncompressed bytes
    bool ok = false;
};

void deflatePart(const QImage& image, Layout layout, Part& part)
{
    z_stream z{};
    // Level 1 (zlib's fastest): a sheet that is mostly white packs about as small as at the default.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    const int width = image.width();
    const std::size_t rowBytes =
        1 + static_cast<std::size_t>(width) * static_cast<std::size_t>(channels(layout));
    const QImage::Format format = layout == Layout::rgb ? QImage::Format_RGB888 : QImage::Format_RGBA8888;
    const int stripRows = static_cast<int>(std::max<qsizetype>(1, kStripBytes / (qsizetype(width) * 4)));
    std::vector<unsigned char> scanlines;
    std::array<unsigned char, 8 * 1024> out{};
    part.adler = adler32(0L, Z_NULL, 0);
    bool ok = true;
    for (int first = part.first; ok && first < part.last; first += stripRows) {
        const int count = std::min(stripRows, part.last - first);
        const QImage rows = strip(image, first, count, format);
        scanlines.resize(rowBytes * static_cast<std::size_t>(count));
        for (int y = 0; y < count; ++y) {
            unsigned char* line = scanlines.data() + rowBytes * static_cast<std::size_t>(y);
            line[0] = 0; // filter: none
            const uchar* pixels = rows.constScanLine(y);
            if (layout != Layout::grayAlpha) {
                std::copy_n(pixels, rowBytes - 1, line + 1);
                continue;
            }
            for (int x = 0; x < width; ++x) {
                line[1 + 2 * x] = pixels[4 * x];
                line[2 + 2 * x] = pixels[4 * x + 3];
            }
        }
        part.adler = adler32(part.adler, scanlines.data(), static_cast<uInt>(scanlines.size()));
        part.length += static_cast<uLong>(scanlines.size());
        const bool lastStrip = first + count >= part.last;
        const int flush = !lastStrip ? Z_NO_FLUSH : part.final ? Z_FINISH : Z_SYNC_FLUSH;
        for (int y = 0; ok && y < count; ++y) {
            z.next_in = scanlines.data() + rowBytes * static_cast<std::size_t>(y);
            z.avail_in = static_cast<uInt>(rowBytes);
            const int rowFlush = y + 1 < count ? Z_NO_FLUSH : flush;
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                const int result = deflate(&z, rowFlush);
                if (result == Z_STREAM_ERROR) {
                    ok = false;
                    break;
                }
                part.deflated.insert(part.deflated.end(), out.data(),
                                     out.data() + (out.size() - z.avail_out));
            } while (z.avail_out == 0);
        }
    }
    deflateEnd(&z);
    part.ok = ok;
}

void appendUint32(QByteArray& bytes, std::uint32_t value)
{
    const char be[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                        static_cast<char>(value >> 8), static_cast<char>(value)};
    bytes.append(be, 4);
}

// One PNG chunk: length, type, data, and the CRC of type and data.
void appendChunk(QByteArray& png, const char* type, const unsigned char* data, std::size_t length)
{
    appendUint32(png, static_cast<std::uint32_t>(length));
    png.append(type, 4);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    if (length > 0) {
        png.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
        crc = crc32(crc, data, static_cast<uInt>(length));
    }
    appendUint32(png, static_cast<std::uint32_t>(crc));
}

void appendChunk(QByteArray& png, const char* type, const std::vector<unsigned char>& data)
{
    appendChunk(png, type, data.data(), data.size());
}

std::vector<unsigned char> bigEndian(std::initializer_list<std::uint32_t> values)
{
    std::vector<unsigned char> bytes;
    for (const std::uint32_t v : values) {
        for (const int shift : {24, 16, 8, 0})
            bytes.push_back(static_cast<unsigned char>(v >> shift));
    }
    return bytes;
}

} // namespace

QByteArray encodePngFast(const QImage& source)
{
    if (source.isNull())
        return {};
    const Layout layout = !source.hasAlphaChannel() ? Layout::rgb
                          : allGrey(source)         ? Layout::grayAlpha
                                                    : Layout::rgba;

    // A tall image is deflated in parts side by side; joined, the parts are one stream, which any PNG
    // reader takes as it takes libpng's.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int byRows = std::max(1, source.height() / kMinRowsPerPart);
    const int count = static_cast<int>(std::min<unsigned>({cores, kMaxParts, static_cast<unsigned>(byRows)}));
    // The parts beyond the first are offered to Qt's shared pool, whose threads stay for the next sheet;
    // whatever part no pool thread has taken by the time this thread is done with its own it does itself,
    // so a busy pool (or a call from inside it) only costs time. A pool task that starts late finds its
    // part taken and touches nothing but the shared state it keeps alive.
    struct Shared
    {
        Shared(const QImage& image, Layout layout, std::size_t count)
            : image(image), layout(layout), parts(count), claimed(new std::atomic<bool>[count]),
              remaining(count)
        {
            for (std::size_t i = 0; i < count; ++i)
                claimed[i] = false;
        }
        QImage image; // shares the pixels; read only
        Layout layout;
        std::vector<Part> parts;
        std::unique_ptr<std::atomic<bool>[]> claimed;
        // A mutex and a condition rather than std::latch: with MinGW's C++ library under Wine a latch's
        // wait missed the last count_down and the encode never returned.
        std::mutex mutex;
        std::condition_variable finished;
        std::size_t remaining;

        void work(std::size_t i)
        {
            if (claimed[i].exchange(true))
                return;
            deflatePart(image, layout, parts[i]);
            {
                const std::lock_guard lock(mutex);
                --remaining;
            }
            finished.notify_all();
        }
        void wait()
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [this] { return remaining == 0; });
        }
    };
    const auto shared = std::make_shared<Shared>(source, layout, static_cast<std::size_t>(count));
    std::vector<Part>& parts = shared->parts;
    for (int i = 0; i < count; ++i) {
        parts[i].first = static_cast<int>(static_cast<long long>(source.height()) * i / count);
        parts[i].last = static_cast<int>(static_cast<long long>(source.height()) * (i + 1) / count);
        parts[i].final = i + 1 == count;
    }
    for (std::size_t i = 1; i < parts.size(); ++i)
        QThreadPool::globalInstance()->start([shared, i] { shared->work(i); });
    for (std::size_t i = 0; i < parts.size(); ++i)
        shared->work(i);
    shared->wait();

    // The zlib stream: header (deflate, 32 KiB window, fastest level), the parts, the Adler-32 of all.
    std::vector<unsigned char> stream{0x78, 0x01};
    uLong adler = adler32(0L, Z_NULL, 0);
    std::size_t total = 2 + 4;
    for (const Part& part : parts) {
        if (!part.ok)
            return {};
        total += part.deflated.size();
    }
    stream.reserve(total);
    for (const Part& part : parts) {
        stream.insert(stream.end(), part.deflated.begin(), part.deflated.end());
        adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(part.length));
    }
    const std::vector<unsigned char> check = bigEndian({static_cast<std::uint32_t>(adler)});
    stream.insert(stream.end(), check.begin(), check.end());

    QByteArray png;
    png.reserve(static_cast<qsizetype>(stream.size() + 128));
    png.append("\x89PNG\r\n\x1a\n", 8);
    std::vector<unsigned char> header =
        bigEndian({static_cast<std::uint32_t>(source.width()), static_cast<std::uint32_t>(source.height())});
    const unsigned char colourType = layout == Layout::rgb ? 2 : layout == Layout::rgba ? 6 : 4;
    header.insert(header.end(), {8, colourType, 0, 0, 0}); // 8 bits, deflate, adaptive filters, no interlace
    appendChunk(png, "IHDR", header);
    if (source.dotsPerMeterX() > 0 && source.dotsPerMeterY() > 0) {
        std::vector<unsigned char> phys = bigEndian({static_cast<std::uint32_t>(source.dotsPerMeterX()),
                                                     static_cast<std::uint32_t>(source.dotsPerMeterY())});
        phys.push_back(1); // the unit is the metre
        appendChunk(png, "pHYs", phys);
    }
    // IDAT chunks of at most 1 MiB each; together they hold the stream.
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t at = 0; at < stream.size(); at += kChunk)
        appendChunk(png, "IDAT", stream.data() + at, std::min(kChunk, stream.size() - at));
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace welmora
