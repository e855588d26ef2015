// Quotation numbers, the quotation history and the company profile in their own tables of the database
// file: real SQLite files, a second connection where another process would write.
#include "storage/app_database.h"
#include "storage/order_number_store.h"
#include "storage/quotation_store.h"
#include "storage/storage_error.h"
#include "support/temp_database.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(QuotationStoreTest, NumbersAreUniquePerDayAndNeverReused)
{
    support::TempDatabase temp;
    const QuotationStore store(temp.database());
    EXPECT_EQ(store.reserveNumber("20261215", 1), "BJ-20261215-001");
    EXPECT_EQ(store.reserveNumber("20261215", 2), "BJ-20261215-002");
    EXPECT_EQ(store.reserveNumber("20261216", 3), "BJ-20261216-001");

    // A second connection to the same file (another process) continues the day's sequence.
    AppDatabase other(temp.file());
    EXPECT_EQ(QuotationStore(other).reserveNumber("20261215", 4), "BJ-20261215-003");

    // Quotation numbers say what they are: "BJ-" as orders say "DG-"; the day's sequence goes on.
    EXPECT_EQ(OrderNumberStore(temp.database()).reserve("20261215", 4), "DG-20261215-001");

    // A deleted quotation keeps its number taken.
    store.save({"BJ-20261215-003", 4, "客户", 100, "{}", ""});
    EXPECT_TRUE(store.remove("BJ-20261215-003"));
    EXPECT_FALSE(store.remove("BJ-20261215-003"));
    EXPECT_EQ(store.reserveNumber("20261215", 5), "BJ-20261215-004");

    // The record tables and the file's version stay as they were.
    SQLite::Database check(temp.file(), SQLite::OPEN_READONLY);
    EXPECT_EQ(check.execAndGet("PRAGMA user_version").getInt(), 6);
}

TEST(QuotationStoreTest, HistoryListsNewestFirstAndReadsDamagedRowsLoosely)
{
    support::TempDatabase temp;
    const QuotationStore store(temp.database());
    const QuotationRecord older{"20261214-001", 1000, "甲公司", 10200, R"({"number":"20261214-001"})",
                                "/tmp/a.pdf"};
    const QuotationRecord newer{"20261215-001", 2000, "乙公司", 500, R"({"number":"20261215-001"})", ""};
    store.save(older);
    store.save(newer);
    EXPECT_EQ(store.list(), (std::vector<QuotationRecord>{newer, older}));

    // Saving the same number again replaces it (a re-export); the file path can change alone.
    QuotationRecord again = older;
    again.customer = "甲公司（改）";
    store.save(again);
    store.setPdfPath(again.number, "/tmp/b.pdf");
    again.pdfPath = "/tmp/b.pdf";
    EXPECT_EQ(store.find(again.number), again);
    EXPECT_THROW(store.setPdfPath("20990101-001", "/x.pdf"), DatabaseError);

    // Values of the wrong type or NULL written by another program: the row still lists.
    temp.runSql(
        "INSERT INTO quotation_records (number, created_at, customer, total_fen, sheet_json, pdf_path) "
        "VALUES ('20261216-001', 3000, NULL, 'abc', NULL, NULL)");
    const std::vector<QuotationRecord> listed = store.list();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed.front(), (QuotationRecord{"20261216-001", 3000, "", 0, "", ""}));
}

TEST(QuotationStoreTest, CompanyProfileRoundTripsAndFallsBackToDefaults)
{
    support::TempDatabase temp;
    const QuotationStore store(temp.database());
    EXPECT_EQ(store.companyProfile(), CompanyProfile{});

    CompanyProfile profile;
    profile.name = "明达纸品有限公司";
    profile.bankAccount = "工商银行 6222 0000 1111";
    profile.validityDays = 10;
    profile.pricesIncludeTax = false;
    store.saveCompanyProfile(profile);
    AppDatabase other(temp.file());
    EXPECT_EQ(QuotationStore(other).companyProfile(), profile);

    temp.runSql("UPDATE company_profile SET profile_json = 'not json' WHERE id = 1");
    EXPECT_EQ(store.companyProfile(), CompanyProfile{});
}

} // namespace
} // namespace welmora
