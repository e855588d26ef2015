#include "flat_preview_view.h"

#include <QPainter>
#include <QResizeEvent>

namespace welmora {

FlatPreviewView::FlatPreviewView(ViewTransform* transform, QWidget* parent) : ZoomPanView(transform, parent)
{
    setCursor(Qt::OpenHandCursor);
}

void FlatPreviewView::setDrawing(std::optional<FlattenPainter> drawing)
{
    m_drawing = std::move(drawing);
    update();
}

QSizeF FlatPreviewView::contentSize() const
{
    return m_drawing ? m_drawing->canvasSize() : QSizeF();
}

void FlatPreviewView::paintContent(QPainter& painter)
{
    if (m_drawing)
        m_drawing->paint(painter);
}

void FlatPreviewView::resizeEvent(QResizeEvent* event)
{
    ZoomPanView::resizeEvent(event);
    emit resized(QSizeF(event->size()));
}

} // namespace welmora
