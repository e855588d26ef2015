// The history page's widgets driven off screen: rows, clicks, actions, export, clear and failures.
#include "features/history/history_column_header.h"
#include "features/history/history_page.h"
#include "features/history/history_table_model.h"
#include "history_fixture.h"
#include "platform/standard_folders.h"
#include "support/xlsx_readback.h"
#include "widgets/toast.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <limits>

Q_DECLARE_METATYPE(welmora::RecordValues)
Q_DECLARE_METATYPE(std::vector<welmora::RecordItem>)

namespace welmora::testing {
namespace {

class HistoryPageTest : public HistoryFixture
{
protected:
    std::unique_ptr<HistoryPage> shownPage(int width = 420)
    {
        auto page = std::make_unique<HistoryPage>(
            settings, *database, [this] { ++calculatorRequests; }, nullptr, clock(), offset());
        page->setSaveDialog([this](const QString& suggested) {
            suggestedPaths.append(suggested);
            return dialogAnswer;
        });
        page->resize(width, 760);
        page->show();
        return page;
    }
    static QPoint cellCentre(HistoryPage& page, int row, int column)
    {
        return page.table()->visualRect(page.tableModel()->index(row, column)).center();
    }
    static QString toastText(HistoryPage& page) { return page.toast()->currentText(); }

    int calculatorRequests = 0;
    QStringList suggestedPaths;
    QString dialogAnswer;
};

// A record saved by an earlier release from an overflowing input holds an infinite total: the sums
// leave it out and say so, instead of reading "Infinity元".
TEST_F(HistoryPageTest, TotalsSkipStoredTotalsThatAreNotFinite)
{
    insert(makeRecord("good", kMarch7 + 2, 10));
    insert(makeRecord("overflow", kMarch7 + 3, std::numeric_limits<double>::infinity()));
    insert(makeRecord("old", kMarch7 - 40 * kDayMs, 2.5));
    const auto page = shownPage();
    EXPECT_EQ(page->model().totals().allSkipped, 1);
    EXPECT_EQ(page->dayTotalLabel()->text(), QStringLiteral("当日：10.00元（1 条金额异常的记录未计入）"));
    EXPECT_EQ(page->allTotalLabel()->text(), QStringLiteral("累计：12.50元（1 条金额异常的记录未计入）"));
    ASSERT_EQ(page->tableModel()->rowCount(), 3); // still listed, so that it can be deleted
}

TEST_F(HistoryPageTest, RowsTotalsAndTabs)
{
    settings.setJson("settings.global", Json{{"displayUnit", "m"}});
    CalcRecord noCustomer = makeRecord("b", kMarch7 + 1, 2.5, std::nullopt, "A=A");
    noCustomer.note = "很长很长的备注，一行放不下的时候要用省略号结尾，不能换到第二行去";
    noCustomer.boxType = "全包箱型";
    noCustomer.continuousCrease = true;
    noCustomer.quantity = 250;
    CalcRecord named = makeRecord("a", kMarch7 + 2, 10, "王记");
    named.expandSize = 102.8;
    named.cutSize = 31.4;
    insert(named);
    insert(noCustomer);
    const auto page = shownPage();
    HistoryTableModel& rows = *page->tableModel();
    ASSERT_EQ(rows.rowCount(), 2);
    // Each cell's text and the grey line under it: two records of one box differ in what the list shows.
    // kMarch7 is 2024-03-07 00:00 in UTC+8.
    const struct
    {
        int row, column;
        QString text;
        QString second;
    } cells[] = {
        {0, HistoryTableModel::CustomerColumn, "王记", ""},
        {0, HistoryTableModel::SizeColumn, "0.300*0.200*0.100m", "1.028*0.314m"},
        {0, HistoryTableModel::MaterialColumn, "K=K", "普通 不连做"},
        {0, HistoryTableModel::AmountColumn, "10.00元", "100个"},
        {0, HistoryTableModel::DateColumn, "2024-03-07", "00:00"},
        // No customer typed: a dash, never the style's title.
        {1, HistoryTableModel::CustomerColumn, "-", ""},
        {1, HistoryTableModel::MaterialColumn, "A=A", "全包 连做"},
        {1, HistoryTableModel::AmountColumn, "2.50元", "250个"},
        {1, HistoryTableModel::NoteColumn, QString::fromStdString(*noCustomer.note), ""},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(rows.index(c.row, c.column).data().toString(), c.text);
        EXPECT_EQ(rows.index(c.row, c.column).data(HistoryTableModel::SecondLineRole).toString(), c.second);
        EXPECT_EQ(rows.index(c.row, c.column).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                  Qt::AlignCenter);
    }
    EXPECT_EQ(page->dayTotalLabel()->text(), QStringLiteral("当日：12.50元"));
    EXPECT_EQ(page->monthTotalLabel()->text(), QStringLiteral("本月：12.50元"));
    EXPECT_EQ(page->allTotalLabel()->text(), QStringLiteral("累计：12.50元"));
    EXPECT_TRUE(page->actionPanel()->isVisible());
    EXPECT_FALSE(page->clearButton()->isVisible());

    // The note stays on one line: the delegate elides it instead of wrapping.
    QStyleOptionViewItem option;
    option.initFrom(page->table());
    const auto* delegate = static_cast<HistoryRowDelegate*>(page->table()->itemDelegate());
    EXPECT_FALSE(page->table()->wordWrap());
    EXPECT_EQ(delegate->sizeHint(option, rows.index(1, HistoryTableModel::NoteColumn)).height(),
              delegate->sizeHint(option, rows.index(0, HistoryTableModel::CustomerColumn)).height());

    QTest::mouseClick(page->draftsTab(), Qt::LeftButton);
    EXPECT_TRUE(page->model().showDrafts());
    EXPECT_FALSE(page->actionPanel()->isVisible());
    EXPECT_TRUE(page->clearButton()->isVisible());
    EXPECT_EQ(rows.rowCount(), 0);

    QTest::mouseClick(page->calculateButton(), Qt::LeftButton);
    EXPECT_EQ(calculatorRequests, 1);
}

TEST_F(HistoryPageTest, ClicksTickOrOpenThePreview)
{
    insert(makeRecord("a", kMarch7 + 2, 10, "A"));
    insert(makeRecord("b", kMarch7 + 1, 20, "B"));
    const auto page = shownPage();
    QSignalSpy previews(page.get(), &HistoryPage::recordPreviewRequested);

    QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {},
                      cellCentre(*page, 1, HistoryTableModel::TickColumn));
    EXPECT_EQ(page->model().selectedIds(), (std::set<std::string>{"b"}));
    EXPECT_EQ(page->tableModel()->index(1, HistoryTableModel::TickColumn).data(Qt::CheckStateRole).toInt(),
              Qt::Checked);
    EXPECT_FALSE(page->selectAllBox()->isChecked());
    EXPECT_EQ(previews.count(), 0);

    QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {},
                      cellCentre(*page, 0, HistoryTableModel::SizeColumn));
    ASSERT_EQ(previews.count(), 1);
    EXPECT_EQ(previews[0][0].value<RecordValues>().id, "a");
    EXPECT_EQ(page->model().selectedIds().size(), 1u);

    QTest::mouseClick(page->selectAllBox(), Qt::LeftButton);
    EXPECT_EQ(page->model().selectedIds().size(), 2u);
    EXPECT_TRUE(page->selectAllBox()->isChecked());
    QTest::mouseClick(page->selectAllBox(), Qt::LeftButton);
    EXPECT_TRUE(page->model().selectedIds().empty());
}

TEST_F(HistoryPageTest, OrderButtonsNeedTicksOrPassThem)
{
    insert(makeRecord("a", kMarch7 + 2, 10, "A"));
    insert(makeRecord("b", kMarch7 + 1, 20, "B"));
    const auto page = shownPage();
    QSignalSpy orders(page.get(), &HistoryPage::orderSheetRequested);
    QSignalSpy orderHistory(page.get(), &HistoryPage::orderHistoryRequested);

    QTest::mouseClick(page->orderSheetButton(), Qt::LeftButton);
    EXPECT_EQ(orders.count(), 0);
    EXPECT_EQ(toastText(*page), QStringLiteral("请先勾选要生成订单的记录"));
    QTest::mouseClick(page->orderHistoryButton(), Qt::LeftButton);
    EXPECT_EQ(orderHistory.count(), 1);

    page->model().toggleSelected(1, true);
    page->model().setFilter(FilterColumn::Customer, "A"); // hides the ticked row
    QTest::mouseClick(page->orderSheetButton(), Qt::LeftButton);
    ASSERT_EQ(orders.count(), 1);
    const auto rows = orders[0][0].value<std::vector<RecordItem>>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id(), "b");
}

TEST_F(HistoryPageTest, QuotationButtonNeedsTicksAndShowsWhyNoQuotationWasMade)
{
    insert(makeRecord("a", kMarch7 + 2, 10, "A"));
    insert(makeRecord("b", kMarch7 + 1, 20, "B"));
    const auto page = shownPage();
    std::vector<std::vector<RecordItem>> opened;
    page->setQuotationOpener([&](const std::vector<RecordItem>& rows) -> std::optional<UserMessage> {
        opened.push_back(rows);
        return UserMessage{Severity::Error, "记录 a 的数量不大于 0，无法计算单价"};
    });
    EXPECT_EQ(page->quotationButton()->text(), QStringLiteral("生成报价单"));

    QTest::mouseClick(page->quotationButton(), Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(toastText(*page), QStringLiteral("请先勾选要生成报价单的记录"));

    page->model().toggleSelected(0, true);
    page->model().toggleSelected(1, true);
    QTest::mouseClick(page->quotationButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(opened[0].size(), 2u);
    EXPECT_EQ(opened[0][0].id(), "a");
    EXPECT_EQ(opened[0][1].id(), "b");
    // The opener's message waits behind the one on screen.
    EXPECT_EQ(page->toast()->queuedCount(), 1);
}

TEST_F(HistoryPageTest, FilterMenusMarkTheActiveChoice)
{
    insert(makeRecord("a", kMarch7 + 2, 10, "B客户"));
    insert(makeRecord("b", kMarch7 + 1, 20, "A客户"));
    const auto page = shownPage();
    HistoryColumnHeader& header = *page->columnHeader();
    const auto menuState = [&](FilterColumn column) {
        std::unique_ptr<QMenu> menu(header.createFilterMenu(column, page.get()));
        QStringList state;
        for (QAction* action : menu->actions())
            state << (action->isChecked() ? "✓" : "") + action->text();
        return state;
    };
    EXPECT_EQ(menuState(FilterColumn::Customer), (QStringList{"✓全部", "A客户", "B客户"}));
    EXPECT_FALSE(header.filterButton(FilterColumn::Customer)->property("filterActive").toBool());

    std::unique_ptr<QMenu> menu(header.createFilterMenu(FilterColumn::Customer, page.get()));
    menu->actions().at(2)->trigger();
    EXPECT_EQ(page->tableModel()->rowCount(), 1);
    EXPECT_EQ(menuState(FilterColumn::Customer), (QStringList{"全部", "A客户", "✓B客户"}));
    EXPECT_TRUE(header.filterButton(FilterColumn::Customer)->property("filterActive").toBool());
    EXPECT_FALSE(header.filterButton(FilterColumn::Size)->property("filterActive").toBool());

    std::unique_ptr<QMenu> again(header.createFilterMenu(FilterColumn::Customer, page.get()));
    again->actions().at(0)->trigger();
    EXPECT_EQ(page->tableModel()->rowCount(), 2);
}

TEST_F(HistoryPageTest, ExportWritesTheTickedRows)
{
    CalcRecord carton = makeRecord("b", kMarch7 + 3600000, 12, "王记,东门", "5\"瓦楞");
    carton.topTab = "纸箱公式";
    insert(makeRecord("a", kMarch7 + 7200000, 10, "A"));
    insert(carton);
    insert(makeRecord("c", kMarch7, 10, "C"));
    now = 1709773500123;
    const auto page = shownPage();

    QTest::mouseClick(page->exportButton(), Qt::LeftButton);
    EXPECT_EQ(toastText(*page), QStringLiteral("请先勾选要导出的记录"));
    EXPECT_TRUE(suggestedPaths.isEmpty());

    page->model().toggleSelected(0, true);
    page->model().toggleSelected(1, true);
    const QString name = QStringLiteral("订单记录_1709773500123.csv");
    const QString chosen = QDir(folder.path()).filePath(QStringLiteral("导出.csv"));
    dialogAnswer = chosen;
    page->exportSelected();
    ASSERT_EQ(suggestedPaths.size(), 1);
    EXPECT_TRUE(suggestedPaths[0].endsWith(name));
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "日期,客户,纸箱尺寸,材质,数量,纸板单价,纸箱单价,总价,箱型,展开尺寸,面积,备注\n"
        "2024-03-07 02:00,A,30.0*20.0*10.0cm,K=K,100,2.500,,10.00,普通 不连做,,0.0000,\n"
        "2024-03-07 01:00,\"王记,东门\",30.0*20.0*10.0cm,\"5\"\"瓦楞\",100,,2.500,12.00,普通 "
        "不连做,,0.0000,";
    EXPECT_EQ(file.readAll(), expected);
    // Python's csv module finds the same cells, the new columns after the earlier ones.
    const Json rows = readCsvBack(chosen.toStdString());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              Json::parse(R"(["日期", "客户", "纸箱尺寸", "材质", "数量", "纸板单价", "纸箱单价", "总价",
                                      "箱型", "展开尺寸", "面积", "备注"])"));
    EXPECT_EQ(rows[2][1], "王记,东门");
    EXPECT_EQ(rows[2][3], "5\"瓦楞");
    QFile temp(StandardFolders::join(StandardFolders::tempDir(), name));
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    EXPECT_EQ(temp.readAll(), expected);
    EXPECT_EQ(page->model().selectedIds().size(), 2u);

    // Cancelling the dialog: no message at all.
    dialogAnswer.clear();
    const int queued = page->toast()->queuedCount();
    page->exportSelected();
    EXPECT_EQ(page->toast()->queuedCount(), queued);
}

TEST_F(HistoryPageTest, ExportOutcomesBecomeToasts)
{
    insert(makeRecord("a", kMarch7, 10, "A"));
    const auto page = shownPage();
    page->model().toggleSelected(0, true);

    dialogAnswer = QDir(folder.path()).filePath(QStringLiteral("out.csv"));
    page->exportSelected();
    EXPECT_EQ(toastText(*page), QStringLiteral("表格导出成功：") + dialogAnswer);
    EXPECT_EQ(page->toast()->currentSeconds(), 4);

    const auto fresh = shownPage();
    fresh->model().toggleSelected(0, true);
    dialogAnswer = QDir(folder.path()).filePath(QStringLiteral("missing/out.csv"));
    fresh->exportSelected();
    EXPECT_TRUE(toastText(*fresh).startsWith(QStringLiteral("导出失败：")))
        << toastText(*fresh).toStdString();
    EXPECT_GT(toastText(*fresh).size(), 5);
    EXPECT_EQ(fresh->toast()->currentBackground(), QColor(0xB5, 0x46, 0x46));
}

// "导出Excel": the CSV table of the ticked rows as a workbook read back by openpyxl, with the CSV
// export's outcomes.
TEST_F(HistoryPageTest, ExcelExportWritesTheTickedRowsAsAWorkbook)
{
    CalcRecord carton = makeRecord("b", kMarch7 + 3600000, 12, "王记,东门", "5\"瓦楞");
    carton.topTab = "纸箱公式";
    carton.boxType = "全包箱型";
    carton.continuousCrease = true;
    carton.expandSize = 254;
    carton.cutSize = 127;
    carton.area = 12.5;
    CalcRecord board = makeRecord("a", kMarch7 + 7200000, 10, "A");
    board.expandSize = 102.8;
    board.cutSize = 31.4;
    board.area = 3.25;
    board.note = "加急";
    insert(board);
    insert(carton);
    now = 1709773500123;
    QStringList suggested;
    QString answer;
    // Each outcome on a page of its own: a page queues its messages.
    const auto pageWithTicks = [&](bool ticked) {
        auto page = shownPage();
        page->setExcelSaveDialog([&](const QString& path) {
            suggested.append(path);
            return answer;
        });
        for (std::size_t row : {0, 1})
            page->model().toggleSelected(row, ticked);
        return page;
    };

    const auto none = pageWithTicks(false);
    QTest::mouseClick(none->excelButton(), Qt::LeftButton);
    EXPECT_EQ(toastText(*none), QStringLiteral("请先勾选要导出的记录"));
    EXPECT_TRUE(suggested.isEmpty());

    const auto page = pageWithTicks(true);
    answer = QDir(folder.path()).filePath(QStringLiteral("导出.xlsx"));
    QTest::mouseClick(page->excelButton(), Qt::LeftButton);
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_TRUE(suggested[0].endsWith(QStringLiteral("订单记录_1709773500123.xlsx")));
    EXPECT_EQ(toastText(*page), QStringLiteral("表格导出成功：") + answer);
    const Json back = readXlsxBack(answer.toStdString());
    const Json expected = Json::parse(R"json([
        ["日期", "客户", "纸箱尺寸", "材质", "数量", "纸板单价(元/㎡)", "纸箱单价(元/㎡)", "总价(元)",
         "箱型", "展开尺寸", "面积(㎡)", "备注"],
        ["2024-03-07 02:00", "A", "30.0*20.0*10.0cm", "K=K", 100, 2.5, null, 10,
         "普通 不连做", "102.8*31.4cm", 3.25, "加急"],
        ["2024-03-07 01:00", "王记,东门", "30.0*20.0*10.0cm", "5\"瓦楞", 100, null, 2.5, 12,
         "全包 连做", "254.0*127.0cm", 12.5, null],
        ["合计", null, null, null, 200, null, null, 22, null, null, 15.75, null]
    ])json");
    EXPECT_EQ(back["cached"], expected);
    EXPECT_EQ(back["cells"][3][7]["value"], "=SUM(H2:H3)");
    EXPECT_EQ(back["cells"][3][10]["value"], "=SUM(K2:K3)");

    // A folder that is not there: the reason, in the alert colour; then a cancelled dialog: nothing.
    const auto failing = pageWithTicks(true);
    answer = QDir(folder.path()).filePath(QStringLiteral("没有/out.xlsx"));
    failing->exportSelectedAsExcel();
    EXPECT_TRUE(toastText(*failing).startsWith(QStringLiteral("导出失败：无法写入文件")))
        << toastText(*failing).toStdString();
    EXPECT_EQ(failing->toast()->currentBackground(), QColor(0xB5, 0x46, 0x46));
    answer.clear();
    const int queued = failing->toast()->queuedCount();
    failing->exportSelectedAsExcel();
    EXPECT_EQ(failing->toast()->queuedCount(), queued);
}

// "再次计算" in the footer takes exactly one ticked record, on either tab.
TEST_F(HistoryPageTest, RecalculateTakesExactlyOneTickedRow)
{
    insert(makeRecord("a", kMarch7 + 2, 10, "A"));
    insert(makeRecord("b", kMarch7 + 1, 12, "B"));
    const auto page = shownPage();
    std::vector<std::string> asked;
    QObject::connect(page.get(), &HistoryPage::recalculateRequested, page.get(),
                     [&asked](const RecordValues& record) { asked.push_back(record.id); });
    EXPECT_EQ(page->recalculateButton()->text(), QStringLiteral("再次计算"));
    EXPECT_TRUE(page->recalculateButton()->isVisible());

    QTest::mouseClick(page->recalculateButton(), Qt::LeftButton);
    EXPECT_EQ(toastText(*page), QStringLiteral("请先勾选要再次计算的记录"));
    page->model().toggleSelected(0, true);
    page->model().toggleSelected(1, true);
    const auto twice = shownPage();
    twice->model().toggleSelected(0, true);
    twice->model().toggleSelected(1, true);
    QTest::mouseClick(twice->recalculateButton(), Qt::LeftButton);
    EXPECT_EQ(toastText(*twice), QStringLiteral("请只勾选一条记录再次计算"));
    EXPECT_TRUE(asked.empty());

    page->model().toggleSelected(0, false);
    QTest::mouseClick(page->recalculateButton(), Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<std::string>{"b"});
}

TEST_F(HistoryPageTest, ClearDraftsAsksFirst)
{
    insertDraft(makeRecord("d1", kMarch7, 1));
    const auto page = shownPage();
    QTest::mouseClick(page->draftsTab(), Qt::LeftButton);
    ASSERT_EQ(page->tableModel()->rowCount(), 1);

    int asked = 0;
    page->setClearConfirmation([&] {
        ++asked;
        return false;
    });
    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(DraftRecordStore(*database).list().size(), 1u);

    page->setClearConfirmation([] { return true; });
    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(DraftRecordStore(*database).list().empty());
    EXPECT_EQ(page->tableModel()->rowCount(), 0);
    EXPECT_EQ(toastText(*page), QStringLiteral("草稿箱已清空"));
}

TEST_F(HistoryPageTest, DeleteAsksWithTheHiddenCountAndTheMessageOffersUndo)
{
    insert(makeRecord("a", kMarch7 + 2, 10, "A"));
    insert(makeRecord("b", kMarch7 + 1, 20, "B"));
    insert(makeRecord("c", kMarch7, 30, "C"));
    const auto page = shownPage();
    QStringList asked;
    bool answer = false;
    page->setDeleteConfirmation([&](const QString& question) {
        asked << question;
        return answer;
    });

    // Nothing ticked: nothing to ask.
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(toastText(*page), QStringLiteral("请先勾选要删除的记录"));

    // A and B ticked, then a filter shows only C.
    page->model().toggleAllVisible(true);
    page->model().toggleSelected(2, false);
    page->model().setFilter(FilterColumn::Customer, "C");
    ASSERT_EQ(page->tableModel()->rowCount(), 1);
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(
        asked[0],
        QStringLiteral("确定删除选中的 2 条记录吗？\n其中 2 条不在当前列表中显示（被筛选或搜索条件隐藏）。"));
    EXPECT_EQ(CalcRecordStore(*database).list(10).size(), 3u); // declined: nothing deleted

    answer = true;
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(CalcRecordStore(*database).list(10).size(), 1u);
    // The message offers "撤销" for a few seconds (after the one on screen).
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return toastText(*page) == QStringLiteral("已删除 2 条记录"); }, 10000));
    QPushButton* undo = page->toast()->actionButton();
    ASSERT_TRUE(undo->isVisible());
    EXPECT_EQ(undo->text(), QStringLiteral("撤销"));
    EXPECT_EQ(page->toast()->currentSeconds(), 6);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(CalcRecordStore(*database).list(10).size(), 3u);
    EXPECT_EQ(toastText(*page), QStringLiteral("已恢复 2 条记录"));
    EXPECT_FALSE(page->toast()->actionButton()->isVisible());
    page->model().setFilter(FilterColumn::Customer, std::nullopt);
    EXPECT_EQ(page->tableModel()->rowCount(), 3);
    EXPECT_EQ(page->model().selectedIds(), (std::set<std::string>{"a", "b"}));
}

TEST_F(HistoryPageTest, SearchBoxDateRangeAndTheListsNotice)
{
    {
        SQLite::Transaction batch(database->db());
        for (int i = 0; i < 320; ++i)
            insert(makeRecord("r" + std::to_string(i), kMarch7 - i * 60000LL, 1,
                              i == 310 ? std::optional<std::string>("老客户") : std::nullopt));
        batch.commit();
    }
    const auto page = shownPage();
    EXPECT_FALSE(page->searchPanel()->isHidden());
    EXPECT_EQ(page->noticeLabel()->text(),
              QStringLiteral("已显示最新 300 条，共 320 条记录，向下滚动加载更多"));
    EXPECT_EQ(page->tableModel()->rowCount(), 300);

    // Scrolling to the end brings the rest.
    QScrollBar* bar = page->table()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 5000));
    bar->setValue(bar->maximum());
    EXPECT_EQ(page->tableModel()->rowCount(), 320);
    EXPECT_EQ(page->noticeLabel()->text(), QStringLiteral("共 320 条记录"));

    page->searchField()->setText(QStringLiteral("老客户")); // applied after a short pause
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->tableModel()->rowCount() == 1; }, 5000));
    EXPECT_EQ(page->noticeLabel()->text(), QStringLiteral("找到 1 条记录"));
    EXPECT_EQ(page->allTotalLabel()->text(), QStringLiteral("累计：320.00元")); // the totals stay

    // A range of days that holds no record.
    page->fromDateEdit()->setDate(QDate(2023, 1, 1));
    page->toDateEdit()->setDate(QDate(2023, 1, 31));
    page->dateRangeBox()->setChecked(true);
    EXPECT_EQ(page->tableModel()->rowCount(), 0);
    EXPECT_EQ(page->noticeLabel()->text(), QStringLiteral("找到 0 条记录"));
    page->dateRangeBox()->setChecked(false);
    page->searchField()->clear();
    page->applySearch();
    EXPECT_EQ(page->tableModel()->rowCount(), 300);

    // The drafts tab has no search.
    QTest::mouseClick(page->draftsTab(), Qt::LeftButton);
    EXPECT_TRUE(page->searchPanel()->isHidden());
}

TEST_F(HistoryPageTest, ADamagedRowIsNamedAndCanBeDeleted)
{
    insert(makeRecord("a", kMarch7 + 1, 10, "A"));
    insert(makeRecord("b", kMarch7, 20, "B"));
    runSql("UPDATE calc_records SET created_at = 'gestern' WHERE id = 'b'");
    const auto page = shownPage();
    EXPECT_EQ(page->tableModel()->rowCount(), 1);
    EXPECT_TRUE(page->toast()->currentText().isEmpty()) << "no error over the page";
    EXPECT_FALSE(page->unreadableLabel()->isHidden());
    EXPECT_EQ(page->unreadableLabel()->text(), QStringLiteral("1 条记录无法读取"));

    QStringList asked;
    page->setDeleteConfirmation([&](const QString& question) {
        asked << question;
        return true;
    });
    QTest::mouseClick(page->unreadableDeleteButton(), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("确定删除 1 条无法读取的记录吗？")});
    EXPECT_TRUE(page->unreadableLabel()->parentWidget()->isHidden());
    EXPECT_EQ(database->db().execAndGet("SELECT count(*) FROM calc_records").getInt(), 1);
    EXPECT_EQ(page->tableModel()->rowCount(), 1);
}

TEST_F(HistoryPageTest, ReadOnlyDatabaseShowsTheErrorAndKeepsTheRows)
{
    insert(makeRecord("a", kMarch7 + 1, 10, "A"));
    insert(makeRecord("b", kMarch7, 20, "B"));
    const auto page = shownPage();
    page->model().toggleSelected(0, true);

    // A second process has the file locked for writing; our delete cannot get through.
    SQLite::Database other(database->filePath().string(), SQLite::OPEN_READWRITE);
    other.exec("PRAGMA busy_timeout = 0");
    other.exec("BEGIN EXCLUSIVE");
    database->db().exec("PRAGMA busy_timeout = 50");
    page->setDeleteConfirmation([](const QString&) { return true; });
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    other.exec("ROLLBACK");

    EXPECT_TRUE(toastText(*page).startsWith(QStringLiteral("操作失败："))) << toastText(*page).toStdString();
    EXPECT_EQ(page->toast()->currentBackground(), QColor(0xB5, 0x46, 0x46));
    EXPECT_EQ(page->toast()->currentSeconds(), 3);
    EXPECT_EQ(page->tableModel()->rowCount(), 2);
    EXPECT_EQ(page->model().selectedIds(), (std::set<std::string>{"a"}));
    EXPECT_EQ(CalcRecordStore(*database).list(10).size(), 2u);
}

} // namespace
} // namespace welmora::testing
