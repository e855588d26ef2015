#pragma once

#include <QByteArray>

class QImage;

namespace welmora {

// PNG bytes of the image, written with zlib directly: no row filters, zlib's fastest level, and a tall
// image deflated in up to four parts at once on Qt's shared thread pool (the parts joined are one stream,
// which any reader takes; the calling thread deflates what the pool has not started, so a call from
// inside a busy pool still finishes). Qt's writer lets libpng try all five filters on every row and keep the
// best, which costs several times the compression itself on a tall sheet; a mostly white sheet with text
// packs about as small unfiltered. An image with alpha whose pixels are all grey (the order sheet) is stored
// as grey and alpha, half the bytes of RGBA to compress, and decodes to the same pixels (Qt reads it as
// ARGB32, as it reads RGBA). Rows are converted a strip at a time rather than copying the whole image. Keeps
// the image's resolution (pHYs). Empty on failure.
QByteArray encodePngFast(const QImage& image);

} // namespace welmora
