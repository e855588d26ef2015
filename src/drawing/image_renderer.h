#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;

namespace welmora {

class FlattenPainter;
class FoldedPainter;

// Off-screen rendering of the drawings, so that what is exported is exactly what the views show.
class ImageRenderer
{
public:
    using PaintFunction = std::function<void(QPainter&)>;

    // An image of `logicalSize` × `pixelRatio` device pixels with that pixel ratio set, cleared to
    // `background` (transparent by default), on which `paint` draws in logical coordinates.
    static QImage render(QSizeF logicalSize, double pixelRatio, const PaintFunction& paint,
                         const QColor& background = Qt::transparent);

    static QImage renderFlat(const FlattenPainter& painter, double pixelRatio);
    static QImage renderFolded(const FoldedPainter& painter, QSizeF size, double pixelRatio);

    // PNG bytes of the image; empty when encoding fails.
    static QByteArray encodePng(const QImage& image);
};

} // namespace welmora
