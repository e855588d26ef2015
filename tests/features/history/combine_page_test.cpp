// "拼版" on the history page: two ticked records of one grade give the combined plan beside their separate
// fits; anything else says why not, with the plant settings the calculator stored.
#include "features/history/combined_plan_dialog.h"
#include "features/history/history_page.h"
#include "history_fixture.h"
#include "storage/deckle_settings.h"
#include "widgets/toast.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace welmora::testing {
namespace {

CalcRecord blank(const std::string& id, std::int64_t createdAt, double cut, double expand, double quantity,
                 std::string material = "K=K")
{
    CalcRecord r = makeRecord(id, createdAt, 10, "A", std::move(material));
    r.boxType = "普通/平包箱型2";
    r.continuousCrease = true;
    r.cutSize = cut;
    r.expandSize = expand;
    r.quantity = quantity;
    return r;
}

class CombinePageTest : public HistoryFixture
{
protected:
    std::unique_ptr<HistoryPage> shownPage()
    {
        auto page = std::make_unique<HistoryPage>(
            settings, *database, [] {}, nullptr, clock(), offset());
        page->resize(420, 760);
        page->show();
        return page;
    }
};

TEST_F(CombinePageTest, TwoRecordsOfOneGradeOnOneWidth)
{
    insert(blank("a", kMarch7 + 3, 130.4, 150, 200));
    insert(blank("b", kMarch7 + 2, 80.4, 150, 200));
    insert(blank("c", kMarch7 + 1, 80.4, 150, 200, "K=A 五层"));
    const auto page = shownPage();

    // Not two of one grade: the message, no plan.
    QTest::mouseClick(page->combineButton(), Qt::LeftButton);
    EXPECT_EQ(page->toast()->currentText(), QString::fromUtf8(kCombineNeedsTwoMessage));
    page->model().toggleSelected(0, true);
    page->model().toggleSelected(2, true);
    EXPECT_EQ(page->combineSelected(), nullptr);
    EXPECT_EQ(page->model().combineSelected().error(), kCombineGradeMessage);
    EXPECT_EQ(page->toast()->queuedCount(), 1); // said after the first message

    page->model().toggleSelected(2, false);
    page->model().toggleSelected(1, true);
    QTest::mouseClick(page->combineButton(), Qt::LeftButton);
    auto* dialog = page->findChild<CombinedPlanDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->lines(),
              (QStringList{
                  QStringLiteral("拼版：门幅 220cm，130.4cm × 200 片 1开 + 80.4cm × 200 片 1开，修边 9.2cm"),
                  QStringLiteral("拼版走纸 300.0 m，计价面积 660.00 ㎡"),
                  QStringLiteral("分开下单计价面积：420.00 ㎡ + 251.25 ㎡ = 671.25 ㎡"),
                  QStringLiteral("拼版少计 11.25 ㎡")}));
    dialog->close();

    // The plant's own widths, as the calculator stored them: without 220 cm the plan moves to 230 cm.
    ASSERT_EQ(saveDeckleSettingsForm(settings, "1400,2300,2500", "20", "8", DeckleChargeMode::netArea),
              std::nullopt);
    CombinedPlanDialog* again = page->combineSelected();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->lines().front().startsWith(QStringLiteral("拼版：门幅 230cm，")))
        << again->lines().front().toStdString();

    // "按拼版生成订购单" closes the window and asks for the order sheet of the two rows, in list order, on
    // the plan the window showed.
    QSignalSpy requested(page.get(), &HistoryPage::combinedOrderSheetRequested);
    QTest::mouseClick(again->orderSheetButton(), Qt::LeftButton);
    ASSERT_EQ(requested.count(), 1);
    const auto rows = requested.at(0).at(0).value<std::vector<RecordItem>>();
    const auto plan = requested.at(0).at(1).value<CombinedPlan>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].record().id, "a");
    EXPECT_EQ(rows[1].record().id, "b");
    EXPECT_EQ(plan.deckleMm, 2300);
    EXPECT_EQ(plan.outs1 + plan.outs2, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->findChild<CombinedPlanDialog*>() == nullptr; }, 5000));
}

} // namespace
} // namespace welmora::testing
