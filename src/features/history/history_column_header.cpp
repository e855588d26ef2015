#include "history_column_header.h"

#include "history_model.h"
#include "widgets/material_icons.h"
#include "widgets/ui_style.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <cmath>
#include <iterator>

namespace welmora {

namespace {

constexpr char16_t kFilterGlyph = 0xe152; // filter_list
constexpr FilterColumn kColumns[] = {FilterColumn::Customer, FilterColumn::Size, FilterColumn::Material};

} // namespace

HistoryColumnHeader::HistoryColumnHeader(HistoryModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_labels{new QLabel(QStringLiteral("金额/数量"), this),
                                                new QLabel(QStringLiteral("日期"), this),
                                                new QLabel(QStringLiteral("备注"), this),
                                                new QLabel(QStringLiteral("全选"), this)}
{
    const QString titles[] = {QStringLiteral("客户"), QStringLiteral("尺寸"), QStringLiteral("材质")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(this);
        button->setText(titles[i]);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setLayoutDirection(Qt::RightToLeft); // the mark after the title
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        const FilterColumn column = kColumns[i];
        connect(button, &QToolButton::clicked, this, [this, column] { openMenu(column); });
        m_buttons[i] = button;
    }
    for (auto* label : m_labels)
        label->setAlignment(Qt::AlignCenter);
    connect(&m_model, &HistoryModel::rowsChanged, this, &HistoryColumnHeader::refreshMarks);
    setScale(1.0);
}

QToolButton* HistoryColumnHeader::filterButton(FilterColumn column) const
{
    return m_buttons[static_cast<int>(column)];
}

void HistoryColumnHeader::setScale(double s)
{
    m_scale = s;
    setFixedHeight(px(40 * s));
    const QString text = boldTextStyle(textPx(sizes::kControlText, s), palette::kColumnTitle);
    for (auto* button : m_buttons)
        button->setIconSize(QSize(px(16 * s), px(16 * s)));
    for (auto* label : m_labels)
        label->setStyleSheet(text);
    refreshMarks();
    layoutCells();
}

void HistoryColumnHeader::setColumnWidths(const QVector<int>& widths)
{
    m_widths = widths;
    layoutCells();
}

void HistoryColumnHeader::refreshMarks()
{
    for (int i = 0; i < 3; ++i) {
        const bool active = m_model.filters().of(kColumns[i]).has_value();
        const QColor colour = active ? palette::kAlertRed : palette::kColumnTitle;
        m_buttons[i]->setIcon(MaterialIcons::icon(
            kFilterGlyph, active ? palette::kAlertRed : palette::kOutline, px(16 * m_scale)));
        m_buttons[i]->setProperty("filterActive", active);
        m_buttons[i]->setStyleSheet(
            QStringLiteral(
                "QToolButton { font-size: %1px; font-weight: bold; color: %2; border: none; padding: 0px; }")
                .arg(textPx(sizes::kControlText, m_scale))
                .arg(css(colour)));
    }
    layoutCells();
}

void HistoryColumnHeader::layoutCells()
{
    QWidget* cells[] = {m_buttons[0], m_buttons[1], m_buttons[2], m_labels[0],
                        m_labels[1],  m_labels[2],  m_labels[3]};
    constexpr int kCells = static_cast<int>(std::size(cells));
    int x = 0;
    for (int i = 0; i < kCells; ++i) {
        const int w = i < m_widths.size() ? m_widths[i] : width() / kCells;
        const int cellWidth = std::max(0, std::min(w, width() - x));
        const QSize hint = cells[i]->sizeHint();
        const int shown = std::min(hint.width(), cellWidth);
        cells[i]->setGeometry(x + (cellWidth - shown) / 2, 0, shown, height());
        x += w;
    }
}

void HistoryColumnHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutCells();
}

void HistoryColumnHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::kColumnHeader);
    painter.setPen(palette::kColumnHeaderLine);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

QMenu* HistoryColumnHeader::createFilterMenu(FilterColumn column, QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    auto* group = new QActionGroup(menu);
    const auto& active = m_model.filters().of(column);
    auto* all = menu->addAction(QStringLiteral("全部"));
    all->setCheckable(true);
    all->setChecked(!active);
    group->addAction(all);
    HistoryModel* model = &m_model;
    connect(all, &QAction::triggered, model, [model, column] { model->setFilter(column, std::nullopt); });
    for (const auto& option : m_model.filterOptions(column)) {
        auto* action = menu->addAction(QString::fromStdString(option));
        action->setCheckable(true);
        action->setChecked(active && *active == option);
        group->addAction(action);
        connect(action, &QAction::triggered, model,
                [model, column, option] { model->setFilter(column, option); });
    }
    return menu;
}

void HistoryColumnHeader::openMenu(FilterColumn column)
{
    QMenu* menu = createFilterMenu(column, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QToolButton* button = filterButton(column);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace welmora
