#pragma once

#include <QByteArray>

class QImage;

namespace welmora {

// PNG bytes of the image, written with one row filter (Up) and zlib's fastest level. Qt's writer lets
// libpng try all five filters on every row and keep the best, which costs several times the compression
// itself on a tall sheet; Up alone packs a mostly white sheet with text as small. Keeps the image's
// resolution (pHYs). Empty on failure.
QByteArray encodePngFast(const QImage& image);

} // namespace welmora
