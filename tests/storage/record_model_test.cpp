// Row ↔ record rules of the three record types.
#include "storage/calc_record.h"
#include "storage/draft_record.h"
#include "storage/order_record.h"
#include "storage/storage_error.h"

#include <functional>
#include <gtest/gtest.h>

namespace welmora {
namespace {

// Checks the conversion between records and SQL rows without opening a database. A fully filled
// sample record is turned into a row by toMap and read back by fromMap; the parameterized cases
// then alter one column of that row and expect either a particular reading or a RecordFormatError.
// CalcRecord and DraftRecord share their values through RecordValues, so the same row is read as
// both types and must obey the same rules. Order records are tested separately because they treat
// NULL more leniently.
CalcRecord sampleRecord()
{
    CalcRecord r;
    r.id = "1710000000000-4294967295";
    r.createdAt = 1710000000000;
    r.topTab = "纸箱公式";
    r.boxType = "天地盖";
    r.length = 30;
    r.width = 20.5;
    r.height = 0.1;
    r.quantity = 1000;
    r.unitPrice = 3.25;
    r.material = "K=A";
    r.ear = 3.5;
    r.edge = 0.8;
    r.connection = 1.0;
    r.totalWidthLimit = 250;
    r.continuousCrease = true;
    r.expandSize = 104.5;
    r.cutSize = 32.2;
    // In doubles this sum is 0.30000000000000004, not 0.3, so a conversion that rounded to fewer
    // digits would change the value.
    r.area = 0.1 + 0.2;
    r.total = 1e-7;
    r.volume = 6150.0;
    r.formulaText = "(30+20.5)×2+3.5";
    r.orderSizeText = "32.2×104.5";
    // No value here and empty text in the note below: the pair shows that the two states stay
    // distinct on the way to the row and back.
    r.customer = std::nullopt;
    r.note = "";
    r.payloadJson = R"({"uploadedFiles":[]})";
    r.uploadedImagePath = "";
    return r;
}

TEST(RecordRowTest, ToMapWritesAllColumnsInTableOrderAndReadsBackTheSameRecord)
{
    const CalcRecord record = sampleRecord();
    const SqlRow row = record.toMap();
    // The order matters as well as the names: the vectors are compared element by element, so a
    // moved column fails too.
    EXPECT_EQ(row.names(), (std::vector<std::string>{"id",
                                                     "created_at",
                                                     "top_tab",
                                                     "box_type",
                                                     "length",
                                                     "width",
                                                     "height",
                                                     "quantity",
                                                     "unit_price",
                                                     "material",
                                                     "ear",
                                                     "edge",
                                                     "connection",
                                                     "total_width_limit",
                                                     "continuous_crease",
                                                     "expand_size",
                                                     "cut_size",
                                                     "area",
                                                     "total",
                                                     "volume",
                                                     "formula_text",
                                                     "order_size_text",
                                                     "customer",
                                                     "note",
                                                     "payload_json",
                                                     "uploaded_image_path"}));
    // The flag travels as an integer. The explicit std::int64_t makes the expected value an SQL
    // integer and not some other type.
    EXPECT_EQ(*row.find("continuous_crease"), SqlValue(std::int64_t{1}));
    EXPECT_EQ(*row.find("customer"), sqlNull());
    EXPECT_EQ(*row.find("note"), SqlValue(std::string())); // empty text is not NULL
    EXPECT_EQ(CalcRecord::fromMap(row), record);
    // The two record types differ, so both sides are cast to their common base and only the shared
    // values are compared.
    EXPECT_EQ(static_cast<const RecordValues&>(DraftRecord::fromMap(row)),
              static_cast<const RecordValues&>(record));
}

// One change to an otherwise valid row, with the outcome it must have. When valid is false the
// check stays empty and is not called; when valid is true it must be set, since calling an empty
// std::function throws.
struct RowCase
{
    // Also becomes part of the generated test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    const char* column;
    std::optional<SqlValue> value; // nullopt: the column is left out of the row
    bool valid;
    std::function<void(const CalcRecord&)> check;
};

// Holds no state; it exists to give the parameterized test its RowCase parameter.
class RecordRowRules : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(RecordRowRules, FromMapAppliesTheColumnRules)
{
    const RowCase& c = GetParam();
    // Starting from a row that reads correctly means that a refusal can only come from the one
    // column changed below.
    SqlRow row = sampleRecord().toMap();
    // An absent column and a column holding NULL are different cases: nullopt removes the entry,
    // while sqlNull() keeps it with a NULL value.
    if (c.value)
        row.set(c.column, *c.value);
    else
        row.remove(c.column);
    if (!c.valid) {
        try {
            CalcRecord::fromMap(row);
            // FAIL returns from the test at once and is no exception, so the catch below does not
            // see it.
            FAIL() << "accepted";
        } catch (const RecordFormatError& e) {
            // The message has to name the offending column, otherwise a damaged row would be hard
            // to trace.
            EXPECT_NE(std::string(e.what()).find(c.column), std::string::npos) << e.what();
        }
        EXPECT_THROW(DraftRecord::fromMap(row), RecordFormatError);
        return;
    }
    const CalcRecord record = CalcRecord::fromMap(row);
    c.check(record);
}

// GoogleTest finds this overload through the namespace of RowCase and prints the case name in
// failures instead of the raw bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

// Wraps the literal in a std::string first, so that the value is stored as text and not converted
// from a pointer.
const auto kText = [](const char* s) { return SqlValue(std::string(s)); };
// The 64-bit parameter lets the cases write plain literals such as 2 and still get an SQL integer.
const auto kInt = [](std::int64_t v) { return SqlValue(v); };

// The cases show how strict reading is. An integer widens in a real column, so 30 reads as 30.0,
// but the text "20.5" is not parsed. The flag is true for 1 alone, so 2 reads as false, and a real
// 1.0 is refused. Nullable text may be NULL or absent, yet a blob in it is still an error. The
// last argument turns the case name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecordRowRules,
    ::testing::Values(RowCase{"CreaseTwoReadsFalse", "continuous_crease", kInt(2), true,
                              [](const CalcRecord& r) { EXPECT_FALSE(r.continuousCrease); }},
                      RowCase{"CreaseOneReadsTrue", "continuous_crease", kInt(1), true,
                              [](const CalcRecord& r) { EXPECT_TRUE(r.continuousCrease); }},
                      RowCase{"CreaseZeroReadsFalse", "continuous_crease", kInt(0), true,
                              [](const CalcRecord& r) { EXPECT_FALSE(r.continuousCrease); }},
                      RowCase{"CreaseAsRealIsRefused", "continuous_crease", SqlValue(1.0), false, {}},
                      RowCase{"IntegerInRealColumnReadsAsFloat", "length", kInt(30), true,
                              [](const CalcRecord& r) { EXPECT_EQ(r.length, 30.0); }},
                      RowCase{"TextInRealColumnIsRefused", "width", kText("20.5"), false, {}},
                      RowCase{"NullInRealColumnIsRefused", "volume", sqlNull(), false, {}},
                      RowCase{"MissingRealColumnIsRefused", "cut_size", std::nullopt, false, {}},
                      RowCase{"CreatedAtAsRealIsRefused", "created_at", SqlValue(1.5), false, {}},
                      RowCase{"MissingIdIsRefused", "id", std::nullopt, false, {}},
                      RowCase{"IdAsIntegerIsRefused", "id", kInt(7), false, {}},
                      RowCase{"NullMaterialIsRefused", "material", sqlNull(), false, {}},
                      RowCase{"MissingFormulaTextIsRefused", "formula_text", std::nullopt, false, {}},
                      RowCase{"NullableTextMayBeNull", "payload_json", sqlNull(), true,
                              [](const CalcRecord& r) { EXPECT_EQ(r.payloadJson, std::nullopt); }},
                      RowCase{"NullableTextMayBeAbsent", "order_size_text", std::nullopt, true,
                              [](const CalcRecord& r) { EXPECT_EQ(r.orderSizeText, std::nullopt); }},
                      RowCase{"NullableTextAsBlobIsRefused", "note", SqlValue(SqlBlob{{1, 2}}), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OrderRecordMapTest, NullsReadAsEmptyAndZeroAndRequiredColumnsAreChecked)
{
    const OrderRecord record{"1710000000000123", 1710000000000, "供应商", "", "/docs/order_1.png", 12};
    EXPECT_EQ(record.toMap().names(),
              (std::vector<std::string>{"id", "created_at", "supplier_name", "display_name", "image_path",
                                        "record_count"}));
    EXPECT_EQ(OrderRecord::fromMap(record.toMap()), record);

    // NULL text becomes an empty string and a NULL count becomes 0, whereas a calculation row with
    // NULL in material is refused.
    const OrderRecord sparse = OrderRecord::fromMap({{"id", std::string("x")},
                                                     {"created_at", std::int64_t{5}},
                                                     {"supplier_name", sqlNull()},
                                                     {"display_name", sqlNull()},
                                                     {"image_path", sqlNull()},
                                                     {"record_count", sqlNull()}});
    EXPECT_EQ(sparse, (OrderRecord{"x", 5, "", "", "", 0}));

    // Three refusals: no id, a creation time stored as text even though "5" looks numeric, and a
    // count of 2.5, which is not cut to 2.
    const SqlRow missingId{{"created_at", std::int64_t{5}}};
    const SqlRow textCreatedAt{{"id", std::string("x")}, {"created_at", std::string("5")}};
    const SqlRow realCount{{"id", std::string("x")}, {"created_at", std::int64_t{5}}, {"record_count", 2.5}};
    for (const SqlRow& bad : {missingId, textCreatedAt, realCount})
        EXPECT_THROW(OrderRecord::fromMap(bad), RecordFormatError);
}

} // namespace
} // namespace welmora
