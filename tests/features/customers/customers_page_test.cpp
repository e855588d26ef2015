// The customer screen over a real database file: the list made from the history and its search as the
// user types, a new customer typed in, a price that does not read, merge with the records following,
// and a product quoted again at today's prices with the old price beside the new one.
#include "core/sales/customer_product.h"
#include "features/customers/customers_page.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/customer_store.h"
#include "storage/grade_library_store.h"
#include "support/sample_record.h"
#include "widgets/toast.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace welmora {
namespace {

class CustomersPageTest : public ::testing::Test
{
protected:
    CustomersPageTest()
    {
        GradeLibraryStore(database).papers(); // K=A 三层C at 4.0946 元/㎡
        const char* names[] = {"华东电器", "华东 电器", "长沙纸品", "深圳宏达包装"};
        for (int i = 0; i < 4; ++i) {
            CalcRecord r = support::sampleCalcRecord("r" + std::to_string(i), 1000 + i);
            r.customer = names[i];
            r.payloadJson = R"({"grade":{"name":"K=A 三层C","layers":[]}})";
            CalcRecordStore(database).insert(r);
        }
    }

    QStringList listed(const CustomersPage& page) const
    {
        QStringList out;
        for (int i = 0; i < page.list()->count(); ++i)
            out << page.list()->item(i)->text().section(QStringLiteral("  ·  "), 0, 0);
        return out;
    }
    QLineEdit* field(CustomersPage& page, const char* label) const
    {
        for (auto* form : page.findChildren<QFormLayout*>()) {
            for (int row = 0; row < form->rowCount(); ++row) {
                auto* l = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)
                                                    ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                                    : nullptr);
                if (l && l->text() == QString::fromUtf8(label))
                    return qobject_cast<QLineEdit*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
            }
        }
        return nullptr;
    }

    QTemporaryDir dir;
    AppDatabase database{dir.filePath(QStringLiteral("quendra.db")).toStdString()};
};

TEST_F(CustomersPageTest, TheSearchFiltersAsTheUserTypes)
{
    CustomersPage page(database, 1.0);
    // Sorted by pinyin initials: cszp, hddq, szhdbz.
    EXPECT_EQ(listed(page), (QStringList{"长沙纸品", "华东电器", "深圳宏达包装"}));
    struct Case
    {
        const char* typed;
        QStringList shown;
    };
    const Case cases[] = {
        {"h", {"华东电器", "深圳宏达包装"}},
        {"hd", {"华东电器", "深圳宏达包装"}},
        {"hdd", {"华东电器"}},
        {"纸", {"长沙纸品"}},
        {"xyz", {}},
        {"", {"长沙纸品", "华东电器", "深圳宏达包装"}},
    };
    for (const Case& c : cases) {
        page.searchField()->clear();
        // Keystrokes for letters; Chinese arrives from the input method as committed text.
        const QString typed = QString::fromUtf8(c.typed);
        if (typed == typed.toLatin1())
            QTest::keyClicks(page.searchField(), typed);
        else
            page.searchField()->setText(typed);
        EXPECT_EQ(listed(page), c.shown) << c.typed;
    }
}

TEST_F(CustomersPageTest, ANewCustomerIsSavedAndABadPriceSaysWhy)
{
    CustomersPage page(database, 1.0);
    page.startNew();
    field(page, "名称")->setText(QStringLiteral("  宁波 东方 "));
    field(page, "电话")->setText(QStringLiteral("0574-1234、139 0000 1111"));
    page.saveEntered();
    const auto stored = CustomerStore(database).findByName("宁波东方");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "宁波 东方");
    EXPECT_EQ(stored->phones(), "0574-1234、139 0000 1111");
    EXPECT_EQ(listed(page).size(), 4);

    auto* prices = page.findChild<QTableWidget*>(QStringLiteral("customerPrices"));
    prices->insertRow(0);
    prices->setItem(0, 0, new QTableWidgetItem(QStringLiteral("K=A 三层C")));
    prices->setItem(0, 1, new QTableWidgetItem(QStringLiteral("四块五")));
    std::string why;
    EXPECT_FALSE(page.enteredCustomer(&why));
    EXPECT_EQ(why, "第 1 行客户价：价格不是数字：四块五");
    prices->item(0, 1)->setText(QStringLiteral("4.00"));
    page.saveEntered();
    // 4.00 is below today's board price of K=A 三层C.
    EXPECT_EQ(page.belowBoardLine()->text(),
              QStringLiteral("K=A 三层C 的客户价 4.00 元/㎡ 已低于板价 4.09 元/㎡"));
}

TEST_F(CustomersPageTest, MergeMovesTheRecordsAndAProductIsRequoted)
{
    const CustomerStore store(database);
    const std::string hd = store.findByName("华东电器")->id;
    const std::string cs = store.findByName("长沙纸品")->id;
    Customer priced = *store.find(hd);
    priced.pricing.setLine("K=A 三层C", PriceRule{PriceRule::Kind::markupPerM2, 0.3});
    store.update(priced);
    CustomerProduct product =
        productFromRecord(*CalcRecordStore(database).getById("r0"), "电饭煲外箱", "A-1023", "");
    product.customerId = hd;
    store.addProduct(product);

    CustomersPage page(database, 1.0);
    page.selectCustomer(cs);
    page.mergeInto(hd);
    EXPECT_EQ(listed(page), (QStringList{"华东电器", "深圳宏达包装"}));
    EXPECT_EQ(page.model().recordCount(hd), 3);

    ASSERT_EQ(page.products()->rowCount(), 1);
    page.products()->selectRow(0);
    page.requoteSelectedProduct();
    // The sample record's 2.50 元/㎡ against 4.0946 + 0.3 = 4.39 today.
    const QString line = page.requoteLine()->text();
    EXPECT_TRUE(line.startsWith(QStringLiteral("A-1023 电饭煲外箱：旧价 2.50 元/㎡"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("→ 新价 4.39 元/㎡"))) << line.toStdString();
    EXPECT_TRUE(
        line.contains(QStringLiteral("客户价：华东电器 · K=A 三层C · 板价 4.09 +0.30 元/㎡ · 4.39 元/㎡")));
    EXPECT_EQ(page.model().recordCount(hd), 4);
    EXPECT_EQ(page.products()->item(0, 5)->text(), QStringLiteral("4.39 元/㎡"));
}

} // namespace
} // namespace welmora
