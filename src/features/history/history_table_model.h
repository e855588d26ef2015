#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

namespace welmora {

class HistoryModel;

// The visible rows of the history as a table for one QTableView, all centred: customer, size (bold) over
// the blank, material over the style, the total over the quantity, the date over the time, the note (one
// line) and the tick box. Records of one box told apart at a glance. It reads the HistoryModel and never
// changes it.
class HistoryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        CustomerColumn,
        SizeColumn,
        MaterialColumn,
        AmountColumn,
        DateColumn,
        NoteColumn,
        TickColumn,
        ColumnCount,
    };
    // The smaller grey line under a cell's text: the blank, the style, the quantity, the time.
    static constexpr int SecondLineRole = Qt::UserRole + 1;

    explicit HistoryTableModel(HistoryModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    HistoryModel& m_model;
};

// Paints the tick box in the middle of its cell and the texts on one line, cut with an ellipsis.
class HistoryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace welmora
