#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace welmora {

// Captions of the drawings are sized in pixels of the drawing's own coordinates (12·s and the like), not
// in points, so they keep their place relative to the lines on any device and at any pixel ratio.
QFont drawingFont(const QPainter& painter, double pixelSize, int weight);

// Paints `text` with the top-left of its laid-out box at `topLeft`.
void drawTextAt(QPainter& painter, const QFont& font, const QString& text, QPointF topLeft);

// The laid-out width and height of a caption.
QSizeF textSize(const QPainter& painter, const QFont& font, const QString& text);

} // namespace welmora
