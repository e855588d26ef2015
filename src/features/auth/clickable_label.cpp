#include "clickable_label.h"

#include <QMouseEvent>

namespace welmora {

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    // Taken here, so that a row holding the label does not act on the same click.
    if (event->button() == Qt::LeftButton)
        event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace welmora
