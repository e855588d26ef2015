#include "preview_detail_table_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace welmora {

namespace {

constexpr const char* kBorderColor = "#d9d9d9";

} // namespace

PreviewDetailTableWidget::PreviewDetailTableWidget(QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this))
{
    // The grid lines are painted by the table itself from the cells' geometry, so they look the same
    // whatever style sheets the hosting screen sets on its ancestors.
    setObjectName("previewDetailTable");
    m_grid->setContentsMargins(1, 1, 1, 1);
    m_grid->setSpacing(1);
}

void PreviewDetailTableWidget::clearCells()
{
    qDeleteAll(m_cells);
    m_cells.clear();
    m_rows = 0;
}

void PreviewDetailTableWidget::setTable(const PreviewDetailTable& table, double s)
{
    clearCells();
    const int fontPx = std::max(1, static_cast<int>(std::lround(11 * s)));
    const int padV = std::max(1, static_cast<int>(std::lround(4 * s)));
    const int padH = std::max(1, static_cast<int>(std::lround(6 * s)));
    for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
        const PreviewDetailRow& row = table.rows[static_cast<std::size_t>(r)];
        const std::string texts[4] = {row.key, row.value, row.secondKey, row.secondValue};
        for (int c = 0; c < 4; ++c) {
            auto* label = new QLabel(QString::fromStdString(texts[c]), this);
            const bool key = c % 2 == 0;
            const bool bold = key && !texts[c].empty();
            label->setWordWrap(!key);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            QFont font = label->font();
            font.setPixelSize(fontPx);
            font.setBold(bold);
            label->setFont(font);
            label->setContentsMargins(padH, padV, padH, padV);
            label->setStyleSheet("color: #333333; background: white;");
            m_grid->addWidget(label, r, c);
            m_cells.append(label);
        }
    }
    m_rows = static_cast<int>(table.rows.size());
    const int keyWidth = static_cast<int>(std::lround(72 * s));
    const int secondKeyWidth = static_cast<int>(std::lround(52 * s));
    for (QLabel* label : m_cells) {
        const int column = static_cast<int>(m_cells.indexOf(label)) % 4;
        if (column == 0)
            label->setFixedWidth(keyWidth);
        else if (column == 2)
            label->setFixedWidth(secondKeyWidth);
        else
            label->setMinimumWidth(0);
    }
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
}

void PreviewDetailTableWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kBorderColor));
    if (m_rows == 0)
        painter.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
}

QLabel* PreviewDetailTableWidget::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column > 3)
        return nullptr;
    return m_cells.value(row * 4 + column);
}

} // namespace welmora
