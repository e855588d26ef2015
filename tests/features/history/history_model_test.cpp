// The history page's state and operations on a real database file.
#include "features/history/history_model.h"
#include "history_fixture.h"
#include "storage/settings_keys.h"
#include "widgets/toast.h"

#include <QColor>
#include <QSignalSpy>
#include <SQLiteCpp/Statement.h>

namespace welmora::testing {
namespace {

class HistoryModelTest : public HistoryFixture
{
protected:
    std::unique_ptr<HistoryModel> startedModel()
    {
        auto model = std::make_unique<HistoryModel>(settings, *database, clock(), offset());
        EXPECT_TRUE(model->start());
        return model;
    }
    static std::size_t indexOf(const HistoryModel& model, const std::string& id)
    {
        for (std::size_t i = 0; i < model.items().size(); ++i) {
            if (model.items()[i].id() == id)
                return i;
        }
        ADD_FAILURE() << "no row " << id;
        return 0;
    }
    static std::vector<std::string> ids(const std::vector<RecordItem>& rows)
    {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row.id());
        return out;
    }
};

TEST_F(HistoryModelTest, TotalsByLocalDayAndMonth)
{
    const struct
    {
        const char* name;
        std::int64_t now;
        double day, month, all;
    } cases[] = {
        // Saved at 23:59:59.999 yesterday (5), 00:00:00.000 today (7), the first of the month at
        // 00:00:00.000 (11), the last instant of February (13) and later today (17).
        {"on the 7th", kMarch7 + 12 * 3600000LL, 7 + 17, 5 + 7 + 11 + 17, 5 + 7 + 11 + 13 + 17},
        {"on the 1st", kMarch7 - 6 * kDayMs + 3600000LL, 11, 11, 5 + 7 + 11 + 13 + 17},
        {"on the 6th", kMarch7 - 1, 5, 5 + 11, 5 + 7 + 11 + 13 + 17},
    };
    insert(makeRecord("yesterday", kMarch7 - 1, 5));
    insert(makeRecord("midnight", kMarch7, 7));
    insert(makeRecord("first", kMarch7 - 6 * kDayMs, 11));
    insert(makeRecord("february", kMarch7 - 6 * kDayMs - 1, 13));
    insert(makeRecord("later", kMarch7 + 3600000LL, 17));
    for (const auto& c : cases) {
        now = c.now;
        const auto model = startedModel();
        EXPECT_DOUBLE_EQ(model->totals().day, c.day) << c.name;
        EXPECT_DOUBLE_EQ(model->totals().month, c.month) << c.name;
        EXPECT_DOUBLE_EQ(model->totals().all, c.all) << c.name;
    }
}

TEST_F(HistoryModelTest, ListsThreeHundredNewestFirstButTotalsEverything)
{
    {
        SQLite::Transaction batch(database->db());
        for (int i = 0; i < 310; ++i)
            insert(makeRecord("r" + std::to_string(i), kMarch7 - (i * 7919 % 310) * 60000LL, 1));
        batch.commit();
    }
    const auto model = startedModel();
    ASSERT_EQ(model->items().size(), 300u);
    for (std::size_t i = 1; i < model->items().size(); ++i)
        EXPECT_GE(model->items()[i - 1].record().createdAt, model->items()[i].record().createdAt);
    EXPECT_DOUBLE_EQ(model->totals().all, 310);
    EXPECT_EQ(model->visibleRows().size(), 300u);
}

TEST_F(HistoryModelTest, StartReadsCountersAndDisplayUnit)
{
    settings.setJson(settings_keys::kHistoryCheckCounts, Json{{"sig", 3.9}, {"text", "x"}, {"neg", -2}});
    settings.setJson(settings_keys::kHistoryCustomerCounts, Json{{"A", 2}, {"obj", Json::object()}});
    settings.setJson(settings_keys::kGlobal, Json{{"displayUnit", " M "}});
    insert(makeRecord("1", kMarch7, 1));
    const auto model = startedModel();
    EXPECT_EQ(model->checkCounts(), (HistoryModel::Counts{{"sig", 3}, {"neg", -2}}));
    EXPECT_EQ(model->customerCounts(), (HistoryModel::Counts{{"A", 2}}));
    EXPECT_EQ(unitName(model->displayUnit()), "m");
    EXPECT_EQ(model->items().at(0).size(), "0.300*0.200*0.100m");

    // A counter key that holds no JSON object, and a blank unit.
    backend.setText(settings_keys::kHistoryCheckCounts, "[1,2]");
    backend.setText(settings_keys::kHistoryCustomerCounts, "not json");
    settings.setJson(settings_keys::kGlobal, Json{{"displayUnit", "  "}});
    const auto fresh = startedModel();
    EXPECT_TRUE(fresh->checkCounts().empty());
    EXPECT_TRUE(fresh->customerCounts().empty());
    EXPECT_EQ(unitName(fresh->displayUnit()), "cm");
}

TEST_F(HistoryModelTest, TickingCountsAndIsWrittenThrough)
{
    insert(makeRecord("a", kMarch7 + 2, 12, " 王记 "));
    CalcRecord blank = makeRecord("b", kMarch7 + 1, 12, "  ");
    insert(blank);
    CalcRecord twin = makeRecord("c", kMarch7, 12, " 王记 ");
    twin.note = "只有备注不同";
    insert(twin);
    const auto model = startedModel();
    const std::string sigA = recordSignature(model->items()[indexOf(*model, "a")].record());
    const std::string sigBlank = recordSignature(model->items()[indexOf(*model, "b")].record());
    EXPECT_NE(sigBlank.find("|null|"), std::string::npos);

    model->toggleSelected(indexOf(*model, "a"), true);
    model->toggleSelected(indexOf(*model, "a"), false);
    model->toggleSelected(indexOf(*model, "a"), true);
    model->toggleSelected(indexOf(*model, "a"), true); // already ticked: not counted again
    model->toggleSelected(indexOf(*model, "b"), true);
    model->toggleSelected(indexOf(*model, "c"), true);

    const HistoryModel::Counts checks{{sigA, 3}, {sigBlank, 1}};
    EXPECT_EQ(model->checkCounts(), checks);
    EXPECT_EQ(model->customerCounts(), (HistoryModel::Counts{{"王记", 3}}));
    // Written in key order.
    EXPECT_EQ(settings.getJson(settings_keys::kHistoryCheckCounts), (Json{{sigBlank, 1}, {sigA, 3}}));
    EXPECT_EQ(settings.getJson(settings_keys::kHistoryCustomerCounts), (Json{{"王记", 3}}));
    EXPECT_TRUE(model->allVisibleSelected());
    EXPECT_EQ(ids(model->selectedItems()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(HistoryModelTest, SelectAllUnderAFilterLeavesHiddenRowsAlone)
{
    insert(makeRecord("a1", kMarch7 + 4, 1, "A"));
    insert(makeRecord("b1", kMarch7 + 3, 1, "B"));
    insert(makeRecord("a2", kMarch7 + 2, 1, "A", "A=A"));
    insert(makeRecord("b2", kMarch7 + 1, 1, "B"));
    const auto model = startedModel();
    model->toggleSelected(indexOf(*model, "b2"), true); // ticked before the filter hides it
    const auto countsBefore = model->checkCounts();

    model->setFilter(FilterColumn::Customer, "A");
    EXPECT_EQ(model->visibleRows().size(), 2u);
    EXPECT_FALSE(model->allVisibleSelected());
    model->toggleAllVisible(true);
    EXPECT_TRUE(model->allVisibleSelected());
    EXPECT_EQ(model->checkCounts().at(recordSignature(model->items()[indexOf(*model, "a1")].record())), 1);
    EXPECT_EQ(model->customerCounts().at("A"), 2);
    EXPECT_EQ(model->checkCounts().size(), countsBefore.size() + 2);

    model->setFilter(FilterColumn::Customer, std::nullopt);
    EXPECT_EQ(ids(model->selectedItems()), (std::vector<std::string>{"a1", "a2", "b2"}));
    EXPECT_FALSE(model->allVisibleSelected());

    // Unticking all under the filter keeps b2, which the filter hides.
    model->setFilter(FilterColumn::Customer, "A");
    model->toggleAllVisible(false);
    model->setFilter(FilterColumn::Customer, std::nullopt);
    EXPECT_EQ(ids(model->selectedItems()), (std::vector<std::string>{"b2"}));

    // Nothing visible: the box cannot be ticked.
    model->setFilter(FilterColumn::Customer, "nobody");
    model->toggleAllVisible(true);
    EXPECT_FALSE(model->allVisibleSelected());
    EXPECT_EQ(ids(model->selectedItems()), (std::vector<std::string>{"b2"}));
}

TEST_F(HistoryModelTest, DeleteTakesHiddenTickedRowsToo)
{
    insert(makeRecord("a", kMarch7 + 3, 1, "A"));
    insert(makeRecord("b", kMarch7 + 2, 2, "B"));
    insert(makeRecord("c", kMarch7 + 1, 4, "C"));
    const auto model = startedModel();
    model->setFilter(FilterColumn::Customer, "A");
    model->toggleAllVisible(true);
    model->setFilter(FilterColumn::Customer, "B");
    model->toggleAllVisible(true);
    model->setFilter(FilterColumn::Customer, "C");
    ASSERT_TRUE(model->deleteSelected());
    EXPECT_TRUE(model->selectedIds().empty());
    model->setFilter(FilterColumn::Customer, std::nullopt);
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"c"}));
    EXPECT_EQ(CalcRecordStore(*database).list(10).size(), 1u);
    EXPECT_DOUBLE_EQ(model->totals().all, 4);

    // Nothing ticked: nothing deleted, the list is read again.
    insert(makeRecord("d", kMarch7 + 4, 8, "D"));
    ASSERT_TRUE(model->deleteSelected());
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"d", "c"}));
}

TEST_F(HistoryModelTest, TabsShowDraftsAndClearTheSelection)
{
    insert(makeRecord("r1", kMarch7 + 2, 3));
    insertDraft(makeRecord("d1", kMarch7 + 1, 5, "草稿客户"));
    insertDraft(makeRecord("d2", kMarch7 + 3, 6));
    const auto model = startedModel();
    model->toggleAllVisible(true);
    model->setFilter(FilterColumn::Material, "K=K");

    QSignalSpy rows(model.get(), &HistoryModel::rowsChanged);
    model->setShowDrafts(false); // the active tab: nothing happens
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(model->selectedIds().size(), 1u);

    model->setShowDrafts(true);
    EXPECT_TRUE(model->selectedIds().empty());
    EXPECT_FALSE(model->allVisibleSelected());
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"d2", "d1"}));
    EXPECT_DOUBLE_EQ(model->totals().all, 0);
    EXPECT_EQ(model->filters().material, "K=K"); // filters stay

    model->toggleSelected(indexOf(*model, "d1"), true);
    ASSERT_TRUE(model->deleteSelected());
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"d2"}));
    EXPECT_EQ(CalcRecordStore(*database).list(10).size(), 1u);

    model->toggleSelected(0, true);
    model->setShowDrafts(false);
    EXPECT_TRUE(model->selectedIds().empty());
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"r1"}));
    EXPECT_FALSE(model->items()[0].selected());
    EXPECT_DOUBLE_EQ(model->totals().all, 3);

    model->setShowDrafts(true);
    QSignalSpy messages(model.get(), &HistoryModel::messageRequested);
    ASSERT_TRUE(model->clearDrafts());
    EXPECT_TRUE(model->items().empty());
    EXPECT_TRUE(DraftRecordStore(*database).list().empty());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0][0].value<UserMessage>().text, "草稿箱已清空");
}

// Every column of every row of calc_records as SQLite's quote() writes it, ordered by id.
std::vector<std::string> storedForm(AppDatabase& database)
{
    std::string columns;
    for (const auto& c : db_schema::calcRecords().columns)
        columns += (columns.empty() ? "quote(" : " || '|' || quote(") + std::string(c.name) + ")";
    SQLite::Statement query(database.db(), "SELECT " + columns + " FROM calc_records ORDER BY id");
    std::vector<std::string> rows;
    while (query.executeStep())
        rows.push_back(query.getColumn(0).getString());
    return rows;
}

TEST_F(HistoryModelTest, DeleteSaysHowManyRowsAreHiddenAndUndoPutsThemBackExactly)
{
    CalcRecord a = makeRecord("a", kMarch7 + 3, 1, "A");
    a.payloadJson = R"({ "inputs" : {"length":"30"} })";
    a.note = "第一张";
    insert(a);
    insert(makeRecord("b", kMarch7 + 2, 2, "B"));
    CalcRecord c = makeRecord("c", kMarch7 + 1, 4, "C");
    c.note = "加急";
    insert(c);
    // Integers kept in REAL columns, as an earlier release wrote them: the undo must not turn them into 1.0.
    runSql("UPDATE calc_records SET total = 7, length = 31 WHERE id = 'b'");
    const std::vector<std::string> before = storedForm(*database);
    const auto model = startedModel();

    model->setFilter(FilterColumn::Customer, "A");
    model->toggleAllVisible(true);
    model->setFilter(FilterColumn::Customer, "B");
    model->toggleAllVisible(true);
    model->setFilter(FilterColumn::Customer, "C");
    const struct
    {
        const char* step;
        std::optional<std::string> filter;
        std::size_t hidden;
        const char* question;
    } plans[] = {
        {"C shown, A and B ticked", "C", 2,
         "确定删除选中的 2 条记录吗？\n其中 2 条不在当前列表中显示（被筛选或搜索条件隐藏）。"},
        {"B shown", "B", 1,
         "确定删除选中的 2 条记录吗？\n其中 1 条不在当前列表中显示（被筛选或搜索条件隐藏）。"},
        {"all shown", std::nullopt, 0, "确定删除选中的 2 条记录吗？"},
    };
    for (const auto& p : plans) {
        model->setFilter(FilterColumn::Customer, p.filter);
        const HistoryModel::DeletePlan plan = model->deletePlan();
        EXPECT_EQ(plan.count, 2u) << p.step;
        EXPECT_EQ(plan.hidden, p.hidden) << p.step;
        EXPECT_EQ(HistoryModel::deleteQuestion(plan), QString::fromUtf8(p.question)) << p.step;
    }
    // A search that lists neither ticked row hides both as well.
    model->setFilter(FilterColumn::Customer, std::nullopt);
    model->setSearch(QStringLiteral("加急"), {});
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"c"}));
    EXPECT_EQ(model->deletePlan().hidden, 2u);
    EXPECT_EQ(model->selectedItems().size(), 2u); // the export and the order sheet still take them

    QSignalSpy offered(model.get(), &HistoryModel::undoOffered);
    ASSERT_TRUE(model->deleteSelected());
    ASSERT_EQ(offered.count(), 1);
    EXPECT_EQ(offered[0][0].value<UserMessage>().text, "已删除 2 条记录");
    EXPECT_EQ(CalcRecordStore(*database).list(10).size(), 1u);
    EXPECT_TRUE(model->selectedIds().empty());
    EXPECT_DOUBLE_EQ(model->totals().all, 4);

    ASSERT_TRUE(model->undoDelete());
    EXPECT_EQ(storedForm(*database), before);
    EXPECT_EQ(model->selectedIds(), (std::set<std::string>{"a", "b"}));
    EXPECT_DOUBLE_EQ(model->totals().all, 12);
    EXPECT_FALSE(model->undoDelete()); // once only
    model->setSearch(QString(), {});
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(model->items()[0].selected());
}

TEST_F(HistoryModelTest, EveryRecordIsReachableByScrollingAndBySearch)
{
    {
        SQLite::Transaction batch(database->db());
        for (int i = 0; i < 650; ++i) {
            CalcRecord r = makeRecord("r" + std::to_string(i), kMarch7 - i * 3600000LL, 1,
                                      i % 10 == 3 ? "恒达" + std::to_string(i) : "客户" + std::to_string(i));
            r.note = i == 640 ? "去年的报价" : "";
            insert(r);
        }
        batch.commit();
    }
    const auto model = startedModel();
    EXPECT_EQ(model->items().size(), 300u);
    EXPECT_EQ(model->listNotice(), QStringLiteral("已显示最新 300 条，共 650 条记录，向下滚动加载更多"));
    ASSERT_TRUE(model->loadMore());
    ASSERT_TRUE(model->loadMore());
    EXPECT_EQ(model->items().size(), 650u);
    EXPECT_FALSE(model->canLoadMore());
    EXPECT_FALSE(model->loadMore());
    EXPECT_EQ(model->items().back().id(), "r649");
    EXPECT_EQ(model->listNotice(), QStringLiteral("共 650 条记录"));

    // The oldest quote, far beyond the first page, is one search away; the totals stay those of all records.
    model->setSearch(QStringLiteral("去年"), {});
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"r640"}));
    EXPECT_EQ(model->listNotice(), QStringLiteral("找到 1 条记录"));
    EXPECT_DOUBLE_EQ(model->totals().all, 650);

    model->setSearch(QStringLiteral("恒达"), {});
    EXPECT_EQ(model->totalRows(), 65);
    EXPECT_EQ(model->items().size(), 65u);

    // A range of local days, both ends included: March 6 and 7 hold the records of hours 0 … 24 before
    // March 7 00:00 (25 records), of them r3, r13 and r23 for 恒达.
    const HistoryModel::DateRange range{QDate(2024, 3, 6), QDate(2024, 3, 7)};
    model->setSearch(QStringLiteral("恒达"), range);
    EXPECT_EQ(model->totalRows(), 3);
    model->setSearch(QString(), range);
    EXPECT_EQ(model->totalRows(), 25);
    EXPECT_EQ(model->listNotice(), QStringLiteral("找到 25 条记录"));
}

TEST_F(HistoryModelTest, ADamagedRowIsCountedShownAndDeletableWhileTheOthersList)
{
    insert(makeRecord("a", kMarch7 + 2, 1, "A"));
    insert(makeRecord("b", kMarch7 + 1, 2, "B"));
    runSql("INSERT INTO calc_records SELECT 'bad', 'gestern', top_tab, box_type, length, width, height, "
           "quantity, "
           "unit_price, material, ear, edge, connection, total_width_limit, continuous_crease, expand_size, "
           "cut_size, area, total, volume, formula_text, order_size_text, customer, note, payload_json, "
           "uploaded_image_path FROM calc_records WHERE id = 'a'");
    auto model = std::make_unique<HistoryModel>(settings, *database, clock(), offset());
    QSignalSpy errors(model.get(), &HistoryModel::messageRequested);
    ASSERT_TRUE(model->start());
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(model->unreadableNotice(), QStringLiteral("1 条记录无法读取"));

    ASSERT_TRUE(model->deleteUnreadable());
    EXPECT_TRUE(model->unreadableRows().empty());
    EXPECT_TRUE(model->unreadableNotice().isEmpty());
    EXPECT_EQ(database->db().execAndGet("SELECT count(*) FROM calc_records").getInt(), 2);
    ASSERT_TRUE(model->undoDelete());
    EXPECT_EQ(model->unreadableRows().size(), 1u);

    // The drafts tab the same way.
    insertDraft(makeRecord("d1", kMarch7, 1));
    insertDraft(makeRecord("d2", kMarch7 + 5, 1));
    runSql("UPDATE draft_records SET created_at = 'kaputt' WHERE id = 'd2'");
    model->setShowDrafts(true);
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"d1"}));
    EXPECT_EQ(model->unreadableNotice(), QStringLiteral("1 条记录无法读取"));
    ASSERT_TRUE(model->deleteUnreadable());
    EXPECT_EQ(database->db().execAndGet("SELECT count(*) FROM draft_records").getInt(), 1);
}

TEST_F(HistoryModelTest, DatabaseFailuresKeepTheRowsAndSayWhy)
{
    insert(makeRecord("a", kMarch7 + 2, 1, "A"));
    insert(makeRecord("b", kMarch7 + 1, 2, "B"));
    const auto model = startedModel();
    model->toggleSelected(indexOf(*model, "a"), true);
    QSignalSpy messages(model.get(), &HistoryModel::messageRequested);

    runSql("DROP TABLE calc_records");
    EXPECT_FALSE(model->reload());
    EXPECT_FALSE(model->deleteSelected());
    ASSERT_EQ(messages.count(), 2);
    for (const auto& signal : messages) {
        const auto message = signal[0].value<UserMessage>();
        const QString text = QString::fromStdString(message.text);
        EXPECT_TRUE(text.startsWith(QStringLiteral("操作失败："))) << message.text;
        EXPECT_GT(text.size(), 5);
        // Shown for 3 s on the alert red.
        EXPECT_EQ(Toast::secondsFor(message.severity), 3);
        EXPECT_EQ(Toast::backgroundFor(message.severity), QColor(0xB5, 0x46, 0x46));
    }
    EXPECT_EQ(ids(model->items()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(model->selectedIds(), (std::set<std::string>{"a"}));
    EXPECT_DOUBLE_EQ(model->totals().all, 3);
}

// A list read while another program holds the file's lock says so in its notice and keeps the rows it
// showed, instead of "共 0 条记录"; the next reading that gets through lists them again.
TEST_F(HistoryModelTest, AListThatCannotBeReadSaysSoAndKeepsItsRows)
{
    insert(makeRecord("a", kMarch7 + 1, 10, "A"));
    insert(makeRecord("b", kMarch7, 20, "B"));
    database->db().exec("PRAGMA busy_timeout = 50");
    SQLite::Database other(database->filePath().string(), SQLite::OPEN_READWRITE);
    other.exec("PRAGMA busy_timeout = 0");

    HistoryModel model(settings, *database, clock(), offset());
    other.exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(model.start());
    EXPECT_EQ(model.listNotice(), "记录读取失败，请稍后重试");
    other.exec("ROLLBACK");
    EXPECT_TRUE(model.reload());
    EXPECT_EQ(model.listNotice(), "共 2 条记录");

    other.exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(model.reload());
    other.exec("ROLLBACK");
    EXPECT_EQ(model.listNotice(), "记录读取失败，请稍后重试");
    EXPECT_EQ(ids(model.items()), (std::vector<std::string>{"a", "b"}));
}

} // namespace
} // namespace welmora::testing
