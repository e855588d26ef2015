#include "folded_preview_view.h"

#include <QPainter>

namespace welmora {

FoldedPreviewView::FoldedPreviewView(ViewTransform* transform, QWidget* parent)
    : ZoomPanView(transform, parent)
{
    setCursor(Qt::SizeAllCursor);
}

void FoldedPreviewView::setModelInput(const FoldedModelInput& input)
{
    m_input = input;
    update();
}

void FoldedPreviewView::paintContent(QPainter& painter)
{
    FoldedPainter(m_input).paint(painter, contentSize());
}

} // namespace welmora
