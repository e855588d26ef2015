#include "preview_capture.h"

#include "drawing/image_renderer.h"
#include "ui_style.h"

#include <QBuffer>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>

namespace welmora {

namespace {

struct CaptureRun
{
    QPointer<QWidget> boundary;
    PreviewCaptureOptions options;
    QPointer<QObject> context;
    std::function<void(const QByteArray&, const QString&)> done;
};

QByteArray attempt(const CaptureRun& run)
{
    QWidget* boundary = run.boundary.data();
    if (!boundary || boundary->width() <= 0 || boundary->height() <= 0)
        return {};
    const double ratio = clampPreviewPixelRatio(run.options.pixelRatio);
    const QImage layer =
        run.options.grab ? run.options.grab(boundary, ratio) : grabWidgetImage(boundary, ratio);
    if (layer.isNull())
        return {};
    if (!run.options.whiteCanvas)
        return ImageRenderer::encodePng(layer);
    QImage canvas(std::max(1, static_cast<int>(std::ceil(boundary->width() * ratio))),
                  std::max(1, static_cast<int>(std::ceil(boundary->height() * ratio))),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(palette::kWhite);
    {
        QPainter painter(&canvas);
        QImage unscaled = layer;
        unscaled.setDevicePixelRatio(1); // drawn pixel for pixel at the origin
        painter.drawImage(QPoint(0, 0), unscaled);
    }
    canvas.setDevicePixelRatio(ratio);
    return ImageRenderer::encodePng(canvas);
}

void schedule(std::shared_ptr<CaptureRun> run, int index)
{
    QObject* context = run->context.data();
    if (!context)
        return;
    // A zero timer lets the frame being processed finish (pending layout and paint events go first);
    // the pause then gives the content time to settle.
    QTimer::singleShot(0, context, [run, index] {
        QObject* context = run->context.data();
        if (!context)
            return;
        QTimer::singleShot(previewCaptureDelayMs(index), context, [run, index] {
            QByteArray png;
            try {
                png = attempt(*run);
            } catch (...) {
                png.clear(); // any failure inside an attempt goes on to the next attempt
            }
            if (!png.isEmpty()) {
                run->done(png, QString());
                return;
            }
            if (index + 1 < kPreviewCaptureAttempts)
                schedule(run, index + 1);
            else
                run->done(QByteArray(), run->options.failureText);
        });
    });
}

} // namespace

int previewCaptureDelayMs(int attempt)
{
    return 40 + 30 * attempt;
}

double clampPreviewPixelRatio(double ratio)
{
    if (!std::isfinite(ratio))
        return 1.0;
    return std::clamp(ratio, 1.0, 2.0);
}

QImage grabWidgetImage(QWidget* boundary, double pixelRatio)
{
    const double ratio = clampPreviewPixelRatio(pixelRatio);
    const QSize size = boundary->size();
    if (size.isEmpty())
        return {};
    QImage image(std::max(1, static_cast<int>(std::ceil(size.width() * ratio))),
                 std::max(1, static_cast<int>(std::ceil(size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    boundary->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

void capturePreviewPng(QWidget* boundary, PreviewCaptureOptions options, QObject* context,
                       std::function<void(const QByteArray& png, const QString& error)> done)
{
    auto run = std::make_shared<CaptureRun>();
    run->boundary = boundary;
    run->options = std::move(options);
    run->context = context;
    run->done = std::move(done);
    schedule(std::move(run), 0);
}

} // namespace welmora
