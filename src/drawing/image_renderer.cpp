#include "image_renderer.h"

#include "flatten_painter.h"
#include "folded_painter.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

namespace welmora {

QImage ImageRenderer::render(QSizeF logicalSize, double pixelRatio, const PaintFunction& paint,
                             const QColor& background)
{
    const double ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    // Whole device pixels covering the canvas; the tolerance keeps 168.00000000000003 from adding a
    // half-empty row.
    const auto pixels = [ratio](double logical) {
        return std::max(1, static_cast<int>(std::ceil(logical * ratio - 1e-6)));
    };
    const int width = pixels(logicalSize.width());
    const int height = pixels(logicalSize.height());
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

QImage ImageRenderer::renderFlat(const FlattenPainter& flat, double pixelRatio)
{
    // The image is the canvas rounded up to whole pixels; the white under the rounding keeps the last
    // row and column from coming out half transparent.
    return render(
        flat.canvasSize(), pixelRatio, [&flat](QPainter& p) { flat.paint(p); }, Qt::white);
}

QImage ImageRenderer::renderFolded(const FoldedPainter& folded, QSizeF size, double pixelRatio)
{
    return render(size, pixelRatio, [&folded, size](QPainter& p) { folded.paint(p, size); });
}

QByteArray ImageRenderer::encodePng(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace welmora
