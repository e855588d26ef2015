#pragma once

#include "core/box/folded_model.h"

#include <QSizeF>

class QPainter;

namespace welmora {

// The shaded 3-D model of the folded box for one style and view angle. Paints no background: the canvas
// stays transparent where no face lies. The geometry comes from buildFoldedScene; this class only fills,
// strokes and writes the captions.
class FoldedPainter
{
public:
    explicit FoldedPainter(const FoldedModelInput& input) : m_input(input) {}

    const FoldedModelInput& input() const { return m_input; }

    // Paints the model fitted into a canvas of `size` with (0, 0) at its top-left.
    void paint(QPainter& painter, QSizeF size) const;

private:
    FoldedModelInput m_input;
};

} // namespace welmora
