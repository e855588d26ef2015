#include "history_table_model.h"

#include "core/base/local_time.h"
#include "core/units/decimal.h"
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
    const auto q = [](const std::string& text) { return QString::fromStdString(text); };
    // "2024-03-07 09:05": the day over the time.
    const QString date = q(formatDateMinute(item.record().createdAt, m_model.utcOffset()));
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case CustomerColumn:
            return item.customer().empty() ? QStringLiteral("-") : q(item.customer());
        case SizeColumn:
            return q(item.size());
        case MaterialColumn:
            return q(item.record().material);
        case AmountColumn:
            return q(formatMoney(item.record().total)) + QStringLiteral("元");
        case DateColumn:
            return date.section(QLatin1Char(' '), 0, 0);
        case NoteColumn:
            return q(item.note());
        default:
            return {};
        }
    case SecondLineRole:
        switch (index.column()) {
        case SizeColumn:
            return q(item.blankSize());
        case MaterialColumn:
            return q(item.style());
        case AmountColumn:
            return q(formatFixed(item.record().quantity, 0)) + QStringLiteral("个");
        case DateColumn:
            return date.section(QLatin1Char(' '), 1);
        default:
            return {};
        }
    case Qt::ToolTipRole: {
        const QString first = data(index, Qt::DisplayRole).toString();
        const QString second = data(index, SecondLineRole).toString();
        return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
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

// The cell's text on one line over its second line in the smaller grey type, each cut with an ellipsis.
void drawTwoLines(QPainter* painter, const QStyleOptionViewItem& option, const QString& text,
                  const QString& second)
{
    const QRect area = option.rect.adjusted(4, 2, -4, -2);
    QFont small = option.font;
    small.setBold(false);
    small.setPixelSize(
        std::max(9, qRound(option.font.pixelSize() * sizes::kSmallText / sizes::kControlText)));
    const QFontMetrics top(option.font);
    const QFontMetrics bottom(small);
    const int gap = std::max(1, top.height() / 8);
    int y = area.top() + (area.height() - top.height() - gap - bottom.height()) / 2;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(QRect(area.left(), y, area.width(), top.height()), Qt::AlignCenter,
                      top.elidedText(text, Qt::ElideRight, area.width()));
    y += top.height() + gap;
    painter->setFont(small);
    painter->setPen(palette::kMutedWarm);
    painter->drawText(QRect(area.left(), y, area.width(), bottom.height()), Qt::AlignCenter,
                      bottom.elidedText(second, Qt::ElideRight, area.width()));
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
    const QString second = index.data(HistoryTableModel::SecondLineRole).toString();
    // A cell with a second line keeps its text to the first; the note keeps to one line; the other
    // columns may take a second one before they are cut.
    if (!second.isEmpty())
        drawTwoLines(painter, opt, text, second);
    else if (!text.isEmpty())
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
