#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace welmora {

// Renders a widget as it stands on screen at a pixel ratio; a null image means it could not.
using PreviewGrab = std::function<QImage(QWidget* boundary, double pixelRatio)>;

struct PreviewCaptureOptions
{
    double pixelRatio = 1; // clamped to 1 … 2
    // Paint the capture onto a white canvas first (the calculator's popup), or keep it as rendered.
    bool whiteCanvas = true;
    QString failureText = QStringLiteral("截图失败");
    PreviewGrab grab; // empty: grabWidgetImage
};

inline constexpr int kPreviewCaptureAttempts = 6;

// The pause before attempt i (0 … 5), after the current frame: 40 + 30·i milliseconds.
int previewCaptureDelayMs(int attempt);
double clampPreviewPixelRatio(double ratio);

QImage grabWidgetImage(QWidget* boundary, double pixelRatio);

// The fallback when the content cannot be rendered off screen: captures the laid-out widget on screen.
// Each attempt waits for the current frame to end and then its pause, and needs the widget alive with
// a width and height above 0; the first non-empty PNG is the result. After the sixth failure `done`
// gets the failure text. `done` runs exactly once, later on the event loop, unless `context` is
// destroyed first.
void capturePreviewPng(QWidget* boundary, PreviewCaptureOptions options, QObject* context,
                       std::function<void(const QByteArray& png, const QString& error)> done);

} // namespace welmora
