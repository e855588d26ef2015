// The calculator with a customer of the customer list: the customer's price for the picked grade fills
// the price per m² and the line says where it came from, a typed price wins and says so, and the saved
// record carries the customer's printed name and id and is linked to the customer.
#include "formula_test_support.h"
#include "storage/calc_record_store.h"
#include "storage/customer_store.h"

namespace welmora::test {
namespace {

using Input = FormulaInput;

class CustomerPriceTest : public WorkspaceFixture
{
};

TEST_F(CustomerPriceTest, TheCustomersPriceFillsThePriceAndTheRecordNamesTheCustomer)
{
    FormulaWorkspace& ws = loaded();
    ws.setRandomSource([n = 0u]() mutable { return ++n; });
    ws.reloadGradeLibrary();
    Customer c;
    c.name = "华东电器";
    c.pricing.setLine("K=A 三层C", PriceRule{PriceRule::Kind::markupPerM2, 0.3});
    const Customer customer = CustomerStore(database).add(c);

    struct Step
    {
        const char* typedPrice; // nullptr: nothing typed
        const char* price;
        const char* line;
    };
    ws.setCustomer(customer);
    // No grade yet: the price as typed (the fixture has 1).
    EXPECT_EQ(ws.priceSourceText(), "手动单价：1.00 元/㎡");
    ws.pickGrade("K=A 三层C");
    const Step steps[] = {
        // The starter K=A 三层C is 4.0946 元/㎡.
        {nullptr, "4.39", "客户价：华东电器 · K=A 三层C · 板价 4.09 +0.30 元/㎡ · 4.39 元/㎡"},
        {"4.8", "4.8", "手动单价：4.80 元/㎡（客户价 4.39 元/㎡ 未使用）"},
    };
    for (const Step& s : steps) {
        if (s.typedPrice)
            ws.setInput(Input::unitPrice, s.typedPrice);
        EXPECT_EQ(ws.input(Input::unitPrice), s.price);
        EXPECT_EQ(ws.priceSourceText(), s.line);
    }
    // A typed price stays when the grade is picked again.
    ws.pickGrade("K=A 三层C");
    ws.setInput(Input::unitPrice, "4.8");
    ws.setCustomer(customer);
    EXPECT_EQ(ws.input(Input::unitPrice), "4.8");

    ws.onCalculatePressed();
    const auto records = CalcRecordStore(database).list(10);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].customer, "华东电器");
    EXPECT_EQ(records[0].unitPrice, 4.8);
    EXPECT_EQ(Json::parse(*records[0].payloadJson)["customerId"], customer.id);
    EXPECT_EQ(CustomerStore(database).customerOfRecord(records[0].id), customer.id);

    // Without the customer the line is empty and the record keeps the 参数设置 text.
    ws.setCustomer(std::nullopt);
    EXPECT_EQ(ws.priceSourceText(), "");
}

} // namespace
} // namespace welmora::test
