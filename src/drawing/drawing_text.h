#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace welmora {

// The one family every text of the program is set in, screens and drawings alike: a face that holds
// Latin and Chinese, so a text of both loads one font engine per size and weight, not a Latin face and
// a CJK fallback. Microsoft YaHei UI on Windows, WenQuanYi Micro Hei elsewhere (scripts/install-deps),
// then the other CJK faces a desktop may have instead. A glyph none of them has still falls back to the
// system's fonts.
const QStringList& textFamilies();

// Captions of the drawings are sized in pixels of the drawing's own coordinates (12·s and the like), not
// in points, so they keep their place relative to the lines on any device and at any pixel ratio.
QFont drawingFont(const QPainter& painter, double pixelSize, int weight);

// The smallest caption on screen or in a picture, in device-independent pixels: however far the drawing
// is fitted or zoomed out, its captions stay legible.
inline constexpr double kMinCaptionPixels = 11.0;

// How many device-independent pixels one unit of the painter's current coordinates covers.
double painterScale(const QPainter& painter);

// The pixel size (in the painter's current coordinates) for a caption designed at `designed`: that size,
// or larger where the painter's transform would shrink it below kMinCaptionPixels.
double captionPixelSize(const QPainter& painter, double designed);

// Paints `text` with the top-left of its laid-out box at `topLeft`.
void drawTextAt(QPainter& painter, const QFont& font, const QString& text, QPointF topLeft);

// The laid-out width and height of a caption.
QSizeF textSize(const QPainter& painter, const QFont& font, const QString& text);

} // namespace welmora
