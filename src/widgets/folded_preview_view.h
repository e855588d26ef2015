#pragma once

#include "drawing/folded_painter.h"
#include "zoom_pan_view.h"

namespace welmora {

// The 3-D view of the preview panel: the folded model on a canvas as large as the view, zoomed by its
// transform; drags are reported to turn the model instead of panning.
class FoldedPreviewView : public ZoomPanView
{
    Q_OBJECT

public:
    explicit FoldedPreviewView(ViewTransform* transform, QWidget* parent = nullptr);

    void setModelInput(const FoldedModelInput& input);
    FoldedPainter painter() const { return FoldedPainter(m_input); }

    QSizeF contentSize() const override { return QSizeF(size()); }

protected:
    void paintContent(QPainter& painter) override;

private:
    FoldedModelInput m_input;
};

} // namespace welmora
