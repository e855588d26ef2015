// The calculator's customer field over a real database file: what typing offers, "新建客户" making the
// customer, and which unit price applies once a customer and a grade are chosen.
#include "features/customers/customer_picker.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/customer_store.h"
#include "support/sample_record.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(CustomerPickerTest, TypingOffersCustomersAndANewOne)
{
    QTemporaryDir dir;
    AppDatabase database(dir.filePath(QStringLiteral("quendra.db")).toStdString());
    CalcRecord r = support::sampleCalcRecord("r1", 1);
    r.customer = "华东电器";
    CalcRecordStore(database).insert(r);
    Customer priced;
    priced.name = "深圳宏达包装";
    priced.shortName = "宏达";
    priced.pricing.setLine("K=A 三层C", PriceRule{PriceRule::Kind::fixed, 4.5});
    CustomerStore(database).add(priced);

    CustomerPicker picker(database);
    picker.model().load();
    struct Case
    {
        const char* typed;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"hd", {"华东电器", "深圳宏达包装（宏达）", "新建客户「hd」"}},
        {"hddq", {"华东电器", "新建客户「hddq」"}},
        {"华东电器", {"华东电器"}}, // the name itself: nothing new to make
        {"宁波 东方", {"新建客户「宁波 东方」"}},
        {"  ", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> labels;
        for (const auto& s : picker.model().suggestions(c.typed))
            labels.push_back(s.label);
        EXPECT_EQ(labels, c.labels) << c.typed;
    }

    // "新建客户" makes the customer and chooses it.
    QString chosen;
    QObject::connect(&picker, &CustomerPicker::customerChosen, &picker,
                     [&](const QString&, const QString& name) { chosen = name; });
    QTest::keyClicks(picker.field(), QStringLiteral("nbdf"));
    picker.chooseSuggestion(0);
    EXPECT_EQ(chosen, QStringLiteral("nbdf"));
    ASSERT_TRUE(picker.customer());
    EXPECT_TRUE(CustomerStore(database).findByName("nbdf"));

    // Choosing 宏达 by its initials; its price for the grade, a typed price winning over it.
    picker.field()->clear();
    QTest::keyClicks(picker.field(), QStringLiteral("szhd"));
    picker.chooseSuggestion(0);
    ASSERT_TRUE(picker.customer());
    EXPECT_EQ(picker.field()->text(), QStringLiteral("深圳宏达包装"));
    struct Price
    {
        const Customer* customer;
        std::optional<double> typed;
        std::optional<double> price;
        const char* text;
    };
    const Price prices[] = {
        {picker.customer(), std::nullopt, 4.5, "客户价：深圳宏达包装 · K=A 三层C · 4.50 元/㎡"},
        {picker.customer(), 4.8, 4.8, "手动单价：4.80 元/㎡（客户价 4.50 元/㎡ 未使用）"},
        {nullptr, std::nullopt, 4.09, "板价：K=A 三层C · 4.09 元/㎡"},
    };
    for (const Price& p : prices) {
        const UnitPrice price = CustomerPickerModel::price(p.customer, "K=A 三层C", 4.0946, p.typed);
        EXPECT_EQ(price.pricePerM2, p.price) << p.text;
        EXPECT_EQ(price.sourceText, p.text);
    }
    // Typing again lets go of the chosen customer.
    QTest::keyClicks(picker.field(), QStringLiteral("x"));
    EXPECT_FALSE(picker.customer());
}

} // namespace
} // namespace welmora
