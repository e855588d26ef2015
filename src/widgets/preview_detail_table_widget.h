#pragma once

#include "core/documents/preview_detail_table.h"

#include <QWidget>

class QGridLayout;
class QLabel;

namespace welmora {

// The compact order sheet: four bordered columns (key, value, second key, second value) in small text,
// keys bold. The calculator and the history's record preview show the same table.
class PreviewDetailTableWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewDetailTableWidget(QWidget* parent = nullptr);

    void setTable(const PreviewDetailTable& table, double s);

    // The label of a cell, row by row, column 0 … 3; null outside the table.
    QLabel* cell(int row, int column) const;
    int rowCount() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clearCells();
    // Labels for rows × 4 cells at the scale, texts empty and keys not bold yet.
    void buildCells(int rows, double s);

    QGridLayout* m_grid;
    QList<QLabel*> m_cells;
    int m_rows = 0;
    double m_scale = 0;
};

} // namespace welmora
