#include "preview_detail_table_widget.h"

#include "ui_style.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace welmora {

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
    m_scale = 0;
}

void PreviewDetailTableWidget::setTable(const PreviewDetailTable& table, double s)
{
    const int rows = static_cast<int>(table.rows.size());
    // The calculator sets the table on every keystroke. While the row count and the scale stay, the
    // cells keep their labels and only texts (and the bold of a key that becomes empty or not) change:
    // new labels cost a style sheet, a font and a layout pass each.
    if (rows != m_rows || s != m_scale || m_cells.size() != rows * 4) {
        buildCells(rows, s);
        m_scale = s;
    }
    for (int r = 0; r < rows; ++r) {
        const PreviewDetailRow& row = table.rows[static_cast<std::size_t>(r)];
        const std::string* texts[4] = {&row.key, &row.value, &row.secondKey, &row.secondValue};
        for (int c = 0; c < 4; ++c) {
            QLabel* label = m_cells[r * 4 + c];
            const QString text = QString::fromStdString(*texts[c]);
            if (label->text() != text)
                label->setText(text);
            const bool bold = c % 2 == 0 && !texts[c]->empty();
            if (label->font().bold() != bold) {
                QFont font = label->font();
                font.setBold(bold);
                label->setFont(font);
            }
        }
    }
}

void PreviewDetailTableWidget::buildCells(int rows, double s)
{
    clearCells();
    const int fontPx = textPx(sizes::kSmallText, s);
    const int padV = std::max(1, px(4 * s));
    const int padH = std::max(1, px(6 * s));
    const int keyWidth = px(72 * s);
    // The right-hand keys run to four characters (材质构成, 订单重量, 堆码要求): room for four bold ones.
    QFont keyFont = font();
    keyFont.setPixelSize(fontPx);
    keyFont.setBold(true);
    const int secondKeyWidth = std::max(
        px(52 * s), QFontMetrics(keyFont).horizontalAdvance(QStringLiteral("材质构成")) + 2 * padH + 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* label = new QLabel(this);
            const bool key = c % 2 == 0;
            // Plain labels, not selectable: a selectable label lays its text out as a document, which
            // made each keystroke's relayout and repaint of this table cost as much as the rest of the page.
            label->setWordWrap(!key);
            QFont font = label->font();
            font.setPixelSize(fontPx);
            font.setBold(false);
            label->setFont(font);
            label->setContentsMargins(padH, padV, padH, padV);
            label->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                                     .arg(css(palette::kTableText), css(palette::kWhite)));
            if (c == 0)
                label->setFixedWidth(keyWidth);
            else if (c == 2)
                label->setFixedWidth(secondKeyWidth);
            else
                label->setMinimumWidth(0);
            m_grid->addWidget(label, r, c);
            m_cells.append(label);
        }
    }
    m_rows = rows;
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
}

void PreviewDetailTableWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::kTableBorder);
    if (m_rows == 0)
        painter.fillRect(rect().adjusted(1, 1, -1, -1), palette::kWhite);
}

QLabel* PreviewDetailTableWidget::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column > 3)
        return nullptr;
    return m_cells.value(row * 4 + column);
}

} // namespace welmora
