#include "dieline_view.h"

#include "drawing/dieline_painter.h"
#include "ui_style.h"

#include <QPainter>

namespace welmora {

DielineView::DielineView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dielineView"));
}

void DielineView::setDieline(const Expected<Dieline>& dieline, double dieCost, double s)
{
    if (dieline) {
        m_dieline = *dieline;
        m_message.clear();
    } else {
        m_dieline.reset();
        m_message = QString::fromStdString(dieline.error());
    }
    m_cost = dieCost;
    m_s = s;
    update();
}

void DielineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_dieline) {
        paintDieline(painter, QSizeF(size()), *m_dieline, m_cost, m_s);
        return;
    }
    painter.setPen(palette::kAlertRed);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_message);
}

} // namespace welmora
