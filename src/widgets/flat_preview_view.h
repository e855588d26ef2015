#pragma once

#include "drawing/flatten_painter.h"
#include "zoom_pan_view.h"

#include <optional>

namespace welmora {

// The flat view of the preview panel: the blank's drawing at its own canvas size under the flat
// transform. The painter is replaced only when the panel rebuilds, never when the 3-D view turns.
class FlatPreviewView : public ZoomPanView
{
    Q_OBJECT

public:
    explicit FlatPreviewView(ViewTransform* transform, QWidget* parent = nullptr);

    void setDrawing(std::optional<FlattenPainter> drawing);
    const std::optional<FlattenPainter>& drawing() const { return m_drawing; }

    QSizeF contentSize() const override;

signals:
    void resized(QSizeF size);

protected:
    void paintContent(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<FlattenPainter> m_drawing;
};

} // namespace welmora
