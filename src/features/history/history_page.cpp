#include "history_page.h"

#include "combined_plan_dialog.h"
#include "core/base/local_time.h"
#include "core/units/decimal.h"
#include "history_column_header.h"
#include "history_table_model.h"
#include "record_preview_popup.h"
#include "widgets/destructive_confirmation.h"
#include "widgets/material_icons.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace welmora {

namespace {

constexpr char16_t kEditIcon = 0xe3c9;
constexpr char16_t kDeleteIcon = 0xe872;
constexpr char16_t kClearIcon = 0xe16c;       // delete_sweep
constexpr char16_t kRecalculateIcon = 0xe042; // replay
// Customer, size over blank, material over style, total over quantity, date over time, note, tick.
constexpr int kColumnRatio[] = {10, 13, 10, 9, 8, 9, 5};
constexpr int kNarrowListWidth = 560;

// A strip with a white background and a hairline on one edge: the tab bar and the footer.
class Strip : public QWidget
{
public:
    Strip(bool lineOnTop, QWidget* parent) : QWidget(parent), m_lineOnTop(lineOnTop) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette::kWhite);
        p.setPen(palette::kBarLine);
        const int y = m_lineOnTop ? 0 : height() - 1;
        p.drawLine(0, y, width(), y);
    }

private:
    bool m_lineOnTop;
};

QString money(double value, std::int64_t skipped)
{
    QString text = QString::fromStdString(formatMoney(value, 2)) + QStringLiteral("元");
    if (skipped > 0)
        text += QStringLiteral("（%1 条金额异常的记录未计入）").arg(skipped);
    return text;
}

} // namespace

HistoryPage::HistoryPage(SettingsStore& settings, AppDatabase& database,
                         std::function<void()> onShowCalculator, QWidget* parent, HistoryModel::Clock clock,
                         UtcOffset offset)
    : QWidget(parent), m_model(new HistoryModel(settings, database, clock, offset, this)),
      m_settings(settings), m_database(database),
      m_importFileDialog(
          openFileDialog(this, QStringLiteral("批量导入"), QStringLiteral("表格文件 (*.csv *.txt)"))),
      m_onShowCalculator(std::move(onShowCalculator)), m_offset(offset), m_clock(clock),
      m_saveDialog(CsvExporter::fileDialog(this)), m_excelSaveDialog(XlsxExporter::fileDialog(this))
{
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    buildTabs();
    column->addWidget(m_tabBar);
    buildActionPanel();
    column->addWidget(m_actionPanel);
    buildSearchPanel();
    column->addWidget(m_searchPanel);
    column->addWidget(m_unreadableRow);

    m_header = new HistoryColumnHeader(*m_model, this);
    column->addWidget(m_header);

    m_tableModel = new HistoryTableModel(*m_model, this);
    m_table = new QTableView(this);
    m_table->setModel(m_tableModel);
    m_table->setItemDelegate(new HistoryRowDelegate(m_table));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->viewport()->setCursor(Qt::PointingHandCursor);
    connect(m_table, &QTableView::clicked, this, &HistoryPage::onTableClicked);
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &HistoryPage::onTableScrolled);
    column->addWidget(m_table, 1);

    buildFooter();
    column->addWidget(m_footer);

    m_toast = new Toast(this);

    connect(m_model, &HistoryModel::rowsChanged, this, &HistoryPage::onRowsChanged);
    connect(m_model, &HistoryModel::selectionChanged, this, &HistoryPage::onSelectionChanged);
    connect(m_model, &HistoryModel::messageRequested, this, &HistoryPage::showMessage);
    connect(m_model, &HistoryModel::undoOffered, this, [this](const UserMessage& message) {
        const QPointer<HistoryModel> model(m_model);
        m_toast->showAction(message, QStringLiteral("撤销"), [model] {
            if (model)
                model->undoDelete();
        });
    });
    // A click on a row opens the record's preview sheet over the window.
    connectRecordPreview(*this, database, offset);

    m_confirmClear = [this] {
        return confirmDestructive(this, QStringLiteral("清空草稿箱"),
                                  QStringLiteral("确定要清空所有草稿记录吗？此操作不可恢复。"),
                                  QStringLiteral("确定"));
    };

    m_confirmDelete = [this](const QString& question) {
        return confirmDestructive(this, QStringLiteral("删除记录"), question, QStringLiteral("删除"));
    };

    applyScale(uiScale(width()));
    onRowsChanged();
}

HistoryPage::~HistoryPage() = default;

void HistoryPage::start()
{
    if (m_started)
        return;
    m_started = true;
    m_model->start();
}

void HistoryPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    start();
}

void HistoryPage::buildTabs()
{
    m_tabBar = new Strip(false, this);
    auto* row = new QHBoxLayout(m_tabBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_recordsTab = new QPushButton(QStringLiteral("记录"), m_tabBar);
    m_draftsTab = new QPushButton(QStringLiteral("草稿箱"), m_tabBar);
    for (QPushButton* tab : {m_recordsTab, m_draftsTab}) {
        tab->setFlat(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addWidget(tab, 1);
    }
    connect(m_recordsTab, &QPushButton::clicked, this, [this] { m_model->setShowDrafts(false); });
    connect(m_draftsTab, &QPushButton::clicked, this, [this] { m_model->setShowDrafts(true); });
}

void HistoryPage::buildActionPanel()
{
    m_actionPanel = new QWidget(this);
    auto* column = new QVBoxLayout(m_actionPanel);
    m_orderSheetButton = new QPushButton(QStringLiteral("生成纸板订购单"), m_actionPanel);
    m_quotationButton = new QPushButton(QStringLiteral("生成报价单"), m_actionPanel);
    m_orderHistoryButton = new QPushButton(QStringLiteral("查看记录"), m_actionPanel);
    auto* documents = new QHBoxLayout;
    documents->addWidget(m_orderSheetButton, 1);
    documents->addWidget(m_quotationButton, 1);
    column->addLayout(documents);
    m_importButton = new QPushButton(QStringLiteral("批量导入"), m_actionPanel);
    m_customersButton = new QPushButton(QStringLiteral("客户档案"), m_actionPanel);
    m_customersButton->setCursor(Qt::PointingHandCursor);
    m_customersButton->hide();
    auto* records = new QHBoxLayout;
    records->addWidget(m_orderHistoryButton, 1);
    records->addWidget(m_importButton, 1);
    records->addWidget(m_customersButton, 1);
    connect(m_customersButton, &QPushButton::clicked, this, [this] {
        if (m_openCustomers)
            m_openCustomers();
    });
    column->addLayout(records);

    auto* totalsRow = new QHBoxLayout;
    auto* totals = new QVBoxLayout;
    totals->setSpacing(0);
    for (auto*& label : m_totalLabels) {
        label = new QLabel(m_actionPanel);
        totals->addWidget(label);
    }
    totalsRow->addLayout(totals, 1);
    m_combineButton = new QPushButton(QStringLiteral("拼版"), m_actionPanel);
    totalsRow->addWidget(m_combineButton, 0, Qt::AlignVCenter);
    m_exportButton = new QPushButton(QStringLiteral("导出表格"), m_actionPanel);
    totalsRow->addWidget(m_exportButton, 0, Qt::AlignVCenter);
    m_excelButton = new QPushButton(QStringLiteral("导出Excel"), m_actionPanel);
    totalsRow->addWidget(m_excelButton, 0, Qt::AlignVCenter);
    column->addLayout(totalsRow);

    for (QPushButton* b : {m_orderSheetButton, m_quotationButton, m_orderHistoryButton, m_importButton,
                           m_exportButton, m_excelButton, m_combineButton})
        b->setCursor(Qt::PointingHandCursor);
    connect(m_combineButton, &QPushButton::clicked, this, [this] { combineSelected(); });
    connect(m_orderSheetButton, &QPushButton::clicked, this, &HistoryPage::generatePaperOrder);
    connect(m_quotationButton, &QPushButton::clicked, this, &HistoryPage::generateQuotation);
    connect(m_orderHistoryButton, &QPushButton::clicked, this, &HistoryPage::orderHistoryRequested);
    connect(m_exportButton, &QPushButton::clicked, this, &HistoryPage::exportSelected);
    connect(m_importButton, &QPushButton::clicked, this, [this] { importBatch(); });
    connect(m_excelButton, &QPushButton::clicked, this, &HistoryPage::exportSelectedAsExcel);
}

void HistoryPage::setCustomersOpener(std::function<void()> opener)
{
    m_openCustomers = std::move(opener);
    m_customersButton->setVisible(static_cast<bool>(m_openCustomers));
}

void HistoryPage::buildSearchPanel()
{
    // The search over every record: words, and optionally a range of days; the line below says how
    // much of the result the list shows.
    m_searchPanel = new QWidget(this);
    auto* column = new QVBoxLayout(m_searchPanel);
    m_searchField = new QLineEdit(m_searchPanel);
    m_searchField->setPlaceholderText(QStringLiteral("搜索客户、材质、备注、尺寸"));
    m_searchField->setClearButtonEnabled(true);
    // The words and the days share one row where the page is wide enough, so that a short window keeps
    // its height for the list.
    m_searchRow = new QBoxLayout(QBoxLayout::TopToBottom);
    m_searchRow->addWidget(m_searchField, 1);
    column->addLayout(m_searchRow);

    auto* dates = new QHBoxLayout;
    m_dateRangeBox = new QCheckBox(QStringLiteral("日期"), m_searchPanel);
    const LocalDateTime today = toLocalDateTime(m_clock(), m_offset);
    const QDate todayDate(today.year, today.month, today.day);
    m_fromDate = new QDateEdit(todayDate.addMonths(-1), m_searchPanel);
    m_toDate = new QDateEdit(todayDate, m_searchPanel);
    for (QDateEdit* edit : {m_fromDate, m_toDate}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setEnabled(false);
    }
    dates->addWidget(m_dateRangeBox);
    dates->addWidget(m_fromDate);
    dates->addWidget(new QLabel(QStringLiteral("至"), m_searchPanel));
    dates->addWidget(m_toDate);
    dates->addStretch(1);
    m_searchRow->addLayout(dates);

    m_notice = new QLabel(m_searchPanel);
    m_notice->setObjectName(QStringLiteral("historyListNotice"));
    m_notice->setWordWrap(true);
    column->addWidget(m_notice);

    m_unreadableRow = new QWidget(this);
    auto* unreadable = new QHBoxLayout(m_unreadableRow);
    m_unreadableLabel = new QLabel(m_unreadableRow);
    m_unreadableLabel->setObjectName(QStringLiteral("historyUnreadable"));
    m_unreadableDelete = new QToolButton(m_unreadableRow);
    m_unreadableDelete->setText(QStringLiteral("删除"));
    m_unreadableDelete->setCursor(Qt::PointingHandCursor);
    unreadable->addWidget(m_unreadableLabel, 1);
    unreadable->addWidget(m_unreadableDelete);

    m_searchDelay = new QTimer(this);
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(250);
    connect(m_searchDelay, &QTimer::timeout, this, &HistoryPage::applySearch);
    connect(m_searchField, &QLineEdit::textChanged, this, [this] { m_searchDelay->start(); });
    connect(m_searchField, &QLineEdit::returnPressed, this, &HistoryPage::applySearch);
    connect(m_dateRangeBox, &QCheckBox::toggled, this, [this](bool on) {
        m_fromDate->setEnabled(on);
        m_toDate->setEnabled(on);
        applySearch();
    });
    for (QDateEdit* edit : {m_fromDate, m_toDate})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (m_dateRangeBox->isChecked())
                applySearch();
        });
    connect(m_unreadableDelete, &QToolButton::clicked, this, &HistoryPage::deleteUnreadable);
}

void HistoryPage::applySearch()
{
    m_searchDelay->stop();
    HistoryModel::DateRange range;
    if (m_dateRangeBox->isChecked()) {
        range.from = std::min(m_fromDate->date(), m_toDate->date());
        range.to = std::max(m_fromDate->date(), m_toDate->date());
    }
    const bool changed = m_searchField->text() != m_model->searchText() || !(range == m_model->dateRange());
    m_model->setSearch(m_searchField->text(), range);
    if (changed)
        m_table->scrollToTop();
}

void HistoryPage::onTableScrolled(int value)
{
    // Near the end of the list the next page comes, so that every record can be reached by scrolling.
    QScrollBar* bar = m_table->verticalScrollBar();
    if (!m_model->canLoadMore() ||
        value < bar->maximum() - 2 * m_table->verticalHeader()->defaultSectionSize())
        return;
    m_model->loadMore();
    bar->setValue(value);
}

void HistoryPage::deleteSelected()
{
    const HistoryModel::DeletePlan plan = m_model->deletePlan();
    if (plan.count == 0) {
        showMessage({Severity::Info, "请先勾选要删除的记录"});
        return;
    }
    const QPointer<HistoryPage> alive(this);
    const bool confirmed = m_confirmDelete && m_confirmDelete(HistoryModel::deleteQuestion(plan));
    if (!alive || !confirmed)
        return;
    m_model->deleteSelected();
}

void HistoryPage::deleteUnreadable()
{
    const QPointer<HistoryPage> alive(this);
    const QString question =
        QStringLiteral("确定删除 %1 条无法读取的记录吗？").arg(m_model->unreadableRows().size());
    const bool confirmed = m_confirmDelete && m_confirmDelete(question);
    if (!alive || !confirmed)
        return;
    m_model->deleteUnreadable();
}

void HistoryPage::buildFooter()
{
    m_footer = new Strip(true, this);
    auto* row = new QHBoxLayout(m_footer);
    m_calculateButton = new QToolButton(m_footer);
    m_calculateButton->setText(QStringLiteral("计算"));
    m_deleteButton = new QToolButton(m_footer);
    m_deleteButton->setText(QStringLiteral("删除"));
    m_clearButton = new QToolButton(m_footer);
    m_clearButton->setText(QStringLiteral("清空"));
    m_recalculateButton = new QToolButton(m_footer);
    m_recalculateButton->setText(QStringLiteral("再次计算"));
    for (QToolButton* b : {m_calculateButton, m_recalculateButton, m_deleteButton, m_clearButton}) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b);
    }
    row->addStretch(1);
    m_selectAll = new QCheckBox(QStringLiteral("全选"), m_footer);
    m_selectAll->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_selectAll);

    connect(m_calculateButton, &QToolButton::clicked, this, [this] {
        if (m_onShowCalculator)
            m_onShowCalculator();
    });
    connect(m_recalculateButton, &QToolButton::clicked, this, &HistoryPage::recalculateSelected);
    connect(m_deleteButton, &QToolButton::clicked, this, &HistoryPage::deleteSelected);
    connect(m_clearButton, &QToolButton::clicked, this, &HistoryPage::clearDrafts);
    connect(m_selectAll, &QCheckBox::clicked, this,
            [this](bool checked) { m_model->toggleAllVisible(checked); });
}

void HistoryPage::applyScale(double s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    const int font = textPx(sizes::kControlText, s);

    m_tabBar->setFixedHeight(px(46 * s));
    m_header->setScale(s);
    m_table->verticalHeader()->setDefaultSectionSize(px(50 * s));
    QFont tableFont = m_table->font();
    tableFont.setPixelSize(font);
    m_table->setFont(tableFont);

    auto* actions = static_cast<QVBoxLayout*>(m_actionPanel->layout());
    actions->setContentsMargins(px(14 * s), px(10 * s), px(14 * s), px(10 * s));
    actions->setSpacing(px(8 * s));
    const QString filled =
        QStringLiteral("QPushButton { background: %4; color: %5; border: none;"
                       " border-radius: %1px; font-size: %2px; min-height: %3px; }"
                       "QPushButton:pressed { background: %6; }")
            .arg(px(sizes::kButtonRadius * s))
            .arg(textPx(sizes::kBodyText, s))
            .arg(px(40 * s))
            .arg(css(palette::kIndigo), css(palette::kWhite), css(palette::kIndigoPressed));
    m_orderSheetButton->setStyleSheet(filled);
    m_quotationButton->setStyleSheet(filled);
    m_orderHistoryButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %4; color: %5; border: 1px solid %5;"
                       " border-radius: %1px; font-size: %2px; min-height: %3px; }"
                       "QPushButton:pressed { background: %6; }")
            .arg(px(sizes::kButtonRadius * s))
            .arg(textPx(sizes::kBodyText, s))
            .arg(px(38 * s))
            .arg(css(palette::kWhite), css(palette::kIndigo), css(palette::kIndigoContainer)));
    m_importButton->setStyleSheet(m_orderHistoryButton->styleSheet());
    m_customersButton->setStyleSheet(m_orderHistoryButton->styleSheet());
    m_exportButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %5; color: %6; border: none; border-radius: %1px;"
                       " font-size: %2px; padding: %3px %4px; }"
                       "QPushButton:pressed { background: %7; }")
            .arg(px(sizes::kButtonRadius * s))
            .arg(textPx(sizes::kControlText, s))
            .arg(px(8 * s))
            .arg(px(16 * s))
            .arg(css(palette::kIndigoContainer), css(palette::kOnIndigoContainer),
                 css(palette::kIndigoOutline)));
    m_combineButton->setStyleSheet(m_exportButton->styleSheet());
    m_excelButton->setStyleSheet(m_exportButton->styleSheet());
    for (QLabel* label : m_totalLabels)
        label->setStyleSheet(textStyle(font, palette::kTotalsText));

    auto* search = static_cast<QVBoxLayout*>(m_searchPanel->layout());
    search->setContentsMargins(px(14 * s), 0, px(14 * s), px(6 * s));
    search->setSpacing(px(6 * s));
    m_searchRow->setSpacing(px(8 * s));
    const QString fieldStyle = QStringLiteral("font-size: %1px; min-height: %2px;").arg(font).arg(px(30 * s));
    m_searchField->setStyleSheet(QStringLiteral("QLineEdit { %1 border: 1px solid %4; border-radius: %2px;"
                                                " padding: 0 %3px; background: %5; }")
                                     .arg(fieldStyle)
                                     .arg(px(6 * s))
                                     .arg(px(8 * s))
                                     .arg(css(palette::kIndigoOutline), css(palette::kWhite)));
    for (QWidget* w : std::initializer_list<QWidget*>{m_fromDate, m_toDate, m_dateRangeBox})
        w->setStyleSheet(QStringLiteral("font-size: %1px;").arg(textPx(sizes::kSecondaryText, s)));
    m_notice->setStyleSheet(textStyle(textPx(sizes::kSmallText, s), palette::kNoticeText));
    m_unreadableRow->layout()->setContentsMargins(px(14 * s), px(4 * s), px(14 * s), px(4 * s));
    m_unreadableLabel->setStyleSheet(textStyle(textPx(sizes::kSecondaryText, s), palette::kAlertRed));
    m_unreadableDelete->setStyleSheet(
        QStringLiteral("QToolButton { font-size: %1px; color: %2; border: 1px solid %2; border-radius: %3px;"
                       " padding: %4px %5px; }")
            .arg(textPx(sizes::kSecondaryText, s))
            .arg(css(palette::kAlertRed))
            .arg(px(4 * s))
            .arg(px(2 * s))
            .arg(px(10 * s)));

    m_footer->setFixedHeight(px(sizes::kBottomBarHeight * s));
    m_footer->layout()->setContentsMargins(px(12 * s), 0, px(16 * s), 0);
    static_cast<QHBoxLayout*>(m_footer->layout())->setSpacing(px(8 * s));
    const int iconSize = px(sizes::kBarIcon * s);
    m_calculateButton->setIcon(MaterialIcons::icon(kEditIcon, palette::kMutedWarm, iconSize));
    m_deleteButton->setIcon(MaterialIcons::icon(kDeleteIcon, palette::kMutedWarm, iconSize));
    m_clearButton->setIcon(MaterialIcons::icon(kClearIcon, palette::kMutedWarm, iconSize));
    m_recalculateButton->setIcon(MaterialIcons::icon(kRecalculateIcon, palette::kMutedWarm, iconSize));
    for (QToolButton* b : {m_calculateButton, m_recalculateButton, m_deleteButton, m_clearButton}) {
        b->setIconSize(QSize(iconSize, iconSize));
        b->setFixedSize(px(60 * s), px(56 * s));
        b->setStyleSheet(flatToolButtonStyle(palette::kMutedWarm, textPx(sizes::kSmallText, s)));
    }
    m_selectAll->setStyleSheet(QStringLiteral("QCheckBox { font-size: %1px; spacing: %2px; }"
                                              "QCheckBox::indicator { width: %3px; height: %3px; }")
                                   .arg(font)
                                   .arg(px(6 * s))
                                   .arg(px(18 * s)));
    m_toast->setPlacement(s, m_footer->height());
    onRowsChanged();
    layoutColumns();
}

void HistoryPage::layoutColumns()
{
    const int available = m_table->viewport()->width();
    constexpr int kColumns = static_cast<int>(std::size(kColumnRatio));
    // A narrow list leaves out the date and the note (the preview shows both), so that the sizes keep room.
    const bool narrow = available < kNarrowListWidth;
    const auto shown = [narrow](int column) {
        return !narrow ||
               (column != HistoryTableModel::DateColumn && column != HistoryTableModel::NoteColumn);
    };
    int parts = 0;
    for (int i = 0; i < kColumns; ++i)
        parts += shown(i) ? kColumnRatio[i] : 0;
    QVector<int> widths;
    int used = 0;
    for (int i = 0; i < kColumns; ++i) {
        const int w = !shown(i)          ? 0
                      : i < kColumns - 1 ? available * kColumnRatio[i] / parts
                                         : available - used;
        widths.append(w);
        used += w;
        m_table->setColumnHidden(i, !shown(i));
        if (shown(i))
            m_table->setColumnWidth(i, w);
    }
    m_header->setColumnWidths(widths);
}

void HistoryPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_searchRow->setDirection(event->size().width() >= 600 ? QBoxLayout::LeftToRight
                                                           : QBoxLayout::TopToBottom);
    applyScale(uiScale(event->size().width()));
    layoutColumns();
}

void HistoryPage::onRowsChanged()
{
    const bool drafts = m_model->showDrafts();
    const auto tabStyle = [this](bool active) {
        return QStringLiteral("QPushButton { border: none; border-bottom: %1px solid %2; color: %3;"
                              " font-size: %4px; font-weight: %5; background: transparent; }")
            .arg(active ? std::max(2, px(3 * m_scale)) : 0)
            .arg(active ? css(palette::kAlertRed) : QStringLiteral("transparent"))
            .arg(css(active ? palette::kAlertRed : palette::kMutedWarm))
            .arg(textPx(sizes::kTitleText, m_scale))
            .arg(active ? 700 : 400);
    };
    m_recordsTab->setStyleSheet(tabStyle(!drafts));
    m_draftsTab->setStyleSheet(tabStyle(drafts));
    m_actionPanel->setVisible(!drafts);
    m_searchPanel->setVisible(!drafts);
    m_clearButton->setVisible(drafts);
    m_notice->setText(m_model->listNotice());
    m_unreadableLabel->setText(m_model->unreadableNotice());
    m_unreadableRow->setVisible(!m_model->unreadableRows().empty());

    const auto& totals = m_model->totals();
    m_totalLabels[0]->setText(QStringLiteral("当日：") + money(totals.day, totals.daySkipped));
    m_totalLabels[1]->setText(QStringLiteral("本月：") + money(totals.month, totals.monthSkipped));
    m_totalLabels[2]->setText(QStringLiteral("累计：") + money(totals.all, totals.allSkipped));
    onSelectionChanged();
    layoutColumns();
}

void HistoryPage::onSelectionChanged()
{
    m_selectAll->setChecked(m_model->allVisibleSelected());
}

void HistoryPage::onTableClicked(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_model->visibleRows().size()))
        return;
    const std::size_t itemIndex = m_model->visibleRows()[static_cast<std::size_t>(index.row())];
    if (index.column() == HistoryTableModel::TickColumn) {
        m_model->toggleSelected(itemIndex, !m_model->items()[itemIndex].selected());
        return;
    }
    emit recordPreviewRequested(m_model->items()[itemIndex].record());
}

void HistoryPage::showMessage(const UserMessage& message)
{
    m_toast->showMessage(message);
}

void HistoryPage::exportSelected()
{
    const QPointer<HistoryPage> alive(this);
    const CsvExporter exporter(m_saveDialog, m_clock, m_offset);
    const CsvExporter::Result result = exporter.exportRows(m_model->selectedItems());
    // The save dialog runs its own event loop; the page may be gone when it returns.
    if (alive)
        showExportResult(result);
}

void HistoryPage::exportSelectedAsExcel()
{
    const QPointer<HistoryPage> alive(this);
    const XlsxExporter exporter(m_excelSaveDialog, m_clock, m_offset);
    const XlsxExporter::Result result = exporter.exportRows(m_model->selectedItems());
    if (alive)
        showExportResult(result);
}

void HistoryPage::showExportResult(const CsvExporter::Result& result)
{
    switch (result.kind) {
    case CsvExporter::Result::Kind::Cancelled:
        return;
    case CsvExporter::Result::Kind::NothingTicked:
        showMessage({Severity::Info, result.message().toStdString()});
        return;
    case CsvExporter::Result::Kind::Saved:
        showMessage({Severity::Success, result.message().toStdString()});
        return;
    case CsvExporter::Result::Kind::Failed:
        qWarning().noquote() << "[历史] 导出失败：" << result.error;
        showMessage({Severity::Warning, result.message().toStdString()});
        return;
    }
}

void HistoryPage::generatePaperOrder()
{
    const std::vector<RecordItem> rows = m_model->selectedItems();
    if (rows.empty()) {
        showMessage({Severity::Info, "请先勾选要生成订单的记录"});
        return;
    }
    emit orderSheetRequested(rows);
}

void HistoryPage::generateQuotation()
{
    const std::vector<RecordItem> rows = m_model->selectedItems();
    if (rows.empty()) {
        showMessage({Severity::Info, "请先勾选要生成报价单的记录"});
        return;
    }
    if (!m_openQuotation)
        return;
    const QPointer<HistoryPage> alive(this);
    const std::optional<UserMessage> failed = m_openQuotation(rows);
    if (alive && failed)
        showMessage(*failed);
}

CombinedPlanDialog* HistoryPage::combineSelected()
{
    const auto report = m_model->combineSelected();
    if (!report) {
        showMessage({Severity::Info, report.error()});
        return nullptr;
    }
    QStringList lines;
    for (const std::string& line : report->lines)
        lines << QString::fromStdString(line);
    auto* dialog = new CombinedPlanDialog(lines, m_scale > 0 ? m_scale : 1.0, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CombinedPlanDialog::orderSheetRequested, this,
            [this, dialog, rows = m_model->selectedItems(), plan = report->plan] {
                dialog->accept();
                emit combinedOrderSheetRequested(rows, plan);
            });
    dialog->open();
    return dialog;
}

void HistoryPage::recalculateSelected()
{
    const std::vector<RecordItem> rows = m_model->selectedItems();
    if (rows.size() != 1) {
        showMessage({Severity::Info, rows.empty() ? "请先勾选要再次计算的记录" : "请只勾选一条记录再次计算"});
        return;
    }
    emit recalculateRequested(rows.front().record());
}

void HistoryPage::clearDrafts()
{
    const QPointer<HistoryPage> alive(this);
    const bool confirmed = m_confirmClear && m_confirmClear();
    if (!alive || !confirmed)
        return;
    m_model->clearDrafts();
}

} // namespace welmora
