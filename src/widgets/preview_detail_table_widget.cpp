#include "preview_detail_table_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <cmath>

namespace welmora {

namespace {

constexpr const char* kBorderColor = "#d9d9d9";

} // namespace

PreviewDetailTableWidget::PreviewDetailTableWidget(QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this))
{
    // Cells draw their right and bottom borders; the table draws the outer top and left edge so that
    // neighbouring borders never double up.
    setObjectName("previewDetailTable");
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString("#previewDetailTable { border-top: 1px solid %1; border-left: 1px solid %1; "
                          "background: white; }")
                      .arg(kBorderColor));
    m_grid->setContentsMargins(1, 1, 0, 0);
    m_grid->setSpacing(0);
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
            label->setStyleSheet(QString("QLabel { border-right: 1px solid %1; border-bottom: 1px solid %1; "
                                         "padding: %2px %3px; font-size: %4px; color: #333333; %5 }")
                                     .arg(kBorderColor)
                                     .arg(padV)
                                     .arg(padH)
                                     .arg(fontPx)
                                     .arg(bold ? "font-weight: bold;" : ""));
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

QLabel* PreviewDetailTableWidget::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column > 3)
        return nullptr;
    return m_cells.value(row * 4 + column);
}

} // namespace welmora
