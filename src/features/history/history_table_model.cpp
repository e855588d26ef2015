#include "history_table_model.h"

#include "history_model.h"
#include "widgets/ui_style.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

namespace welmora {

HistoryTableModel::HistoryTableModel(HistoryModel& model, QObject* parent)
    : QAbstractTableModel(parent), m_model(model)
{
    connect(&m_model, &HistoryModel::rowsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&m_model, &HistoryModel::selectionChanged, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, TickColumn), index(rowCount() - 1, TickColumn), {Qt::CheckStateRole});
    });
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_model.visibleRows().size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const RecordItem& item = m_model.visibleItem(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case CustomerColumn:
            return QString::fromStdString(item.customer());
        case SizeColumn:
            return QString::fromStdString(item.size());
        case MaterialColumn:
            return QString::fromStdString(item.record().material);
        case NoteColumn:
            return QString::fromStdString(item.note());
        default:
            return {};
        }
    case Qt::CheckStateRole:
        if (index.column() == TickColumn)
            return item.selected() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags HistoryTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Ticks go through the HistoryModel (they count), so the view never edits the check state itself.
    return Qt::ItemIsEnabled;
}

void HistoryRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideRight;
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->displayAlignment = Qt::AlignCenter;
    if (index.column() == HistoryTableModel::SizeColumn)
        option->font.setBold(true);
    if (index.column() == HistoryTableModel::TickColumn)
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
}

namespace {

// Centred text of at most `maxLines` lines; the last line shown ends with an ellipsis when text is left.
// Sizes break after a "*" rather than inside a number.
void drawWrappedText(QPainter* painter, const QStyleOptionViewItem& option, const QString& text, int maxLines)
{
    constexpr QChar kBreak(0x200b);
    const QRect area = option.rect.adjusted(4, 2, -4, -2);
    const QFontMetrics metrics(option.font);
    QString shown = text;
    shown.replace(QLatin1Char('*'), QString(QLatin1Char('*')) + kBreak);
    QTextLayout layout(shown, option.font);
    QTextOption textOption(Qt::AlignHCenter);
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        if (static_cast<int>(lines.size()) == maxLines - 1) {
            lines << metrics.elidedText(shown.mid(line.textStart()).remove(kBreak), Qt::ElideRight,
                                        area.width());
            break;
        }
        lines << shown.mid(line.textStart(), line.textLength()).remove(kBreak);
    }
    layout.endLayout();
    const int lineHeight = metrics.height();
    int y = area.top() + (area.height() - lineHeight * static_cast<int>(lines.size())) / 2;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    for (const QString& line : lines) {
        painter->drawText(QRect(area.left(), y, area.width(), lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
    painter->restore();
}

} // namespace

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    // The note keeps to one line; the other columns may take a second one before they are cut.
    if (!text.isEmpty())
        drawWrappedText(painter, opt, text, index.column() == HistoryTableModel::NoteColumn ? 1 : 2);

    painter->save();
    painter->setPen(palette::kRowLine);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();

    if (index.column() != HistoryTableModel::TickColumn)
        return;
    QStyleOptionButton box;
    const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int extent = std::max(side, qRound(option.fontMetrics.height() * 1.1));
    box.rect = QRect(0, 0, extent, extent);
    box.rect.moveCenter(option.rect.center());
    box.state =
        QStyle::State_Enabled |
        (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    box.palette = option.palette;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

} // namespace welmora
