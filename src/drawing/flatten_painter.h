#pragma once

#include "core/box/box_layout.h"

#include <QSizeF>
#include <QString>
#include <string>

class QPainter;

namespace welmora {

// The flat drawing of one box style: the unfolded blank with its cut outline, creases and dimension
// captions (strip for type1 … type4, open tray for type5, lid and base for type7, a caption for type6).
// It paints in its own canvas coordinates, 2.8 px per cm, onto any QPainter: the preview panel, the
// PNG export and the tests all use this one painter.
class FlattenPainter
{
public:
    explicit FlattenPainter(const FlatDrawingInput& input);
    FlattenPainter(const FlatDrawingInput& input, BoxLayoutData layout);

    const FlatDrawingInput& input() const { return m_input; }
    const BoxLayoutData& layout() const { return m_layout; }
    FlatDrawingKind kind() const { return flatDrawingKind(m_input.style); }

    // The canvas the drawing fills, captions included.
    QSizeF canvasSize() const;

    // Paints the whole canvas, background first, with (0, 0) at the canvas's top-left. Captions keep at
    // least kMinCaptionPixels under the painter's transform, however small the drawing is fitted.
    void paint(QPainter& painter) const;

    // A caption's number in the display unit: in cm as the drawings always wrote it (whole numbers on
    // the strip, `whole`; one decimal where a tray size needs it), in m and inch with that unit's
    // decimals, trailing zeros dropped.
    static QString captionNumber(double cm, LengthUnit unit, bool whole);

private:
    FlatDrawingInput m_input;
    BoxLayoutData m_layout;
};

} // namespace welmora
