#pragma once

#include "core/records/history_filters.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

namespace welmora {

class HistoryModel;

// The column titles over the history list: "客户", "尺寸", "材质" with their filter menus, "金额/数量",
// "日期", "备注", and "全选" over the tick column. The widths follow the list's columns.
class HistoryColumnHeader : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryColumnHeader(HistoryModel& model, QWidget* parent = nullptr);

    void setScale(double s);
    // The seven column widths of the list, left to right.
    void setColumnWidths(const QVector<int>& widths);

    QToolButton* filterButton(FilterColumn column) const;
    // The menu a click on the column's title opens: "全部", then the options, the active one checked.
    // The caller owns it.
    QMenu* createFilterMenu(FilterColumn column, QWidget* parent) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshMarks();
    void layoutCells();
    void openMenu(FilterColumn column);

    HistoryModel& m_model;
    QToolButton* m_buttons[3];
    // The titles without a menu: 金额/数量, 日期, 备注 and 全选.
    QLabel* m_labels[4];
    QVector<int> m_widths;
    double m_scale = 1.0;
};

} // namespace welmora
