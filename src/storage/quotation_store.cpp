#include "quotation_store.h"

#include "app_database.h"
#include "core/base/text_utils.h"
#include "core/documents/order_sheet.h"
#include "day_number.h"
#include "record_table.h"
#include "storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace welmora {

namespace {

constexpr const char* kColumns = "number, created_at, customer, total_fen, sheet_json, pdf_path";

// Loose reads: NULL or a value of another type gives the empty text or 0 instead of an exception.
std::string columnText(SQLite::Statement& query, int index)
{
    const SQLite::Column column = query.getColumn(index);
    return column.isNull() ? std::string() : replaceInvalidUtf8(column.getString());
}

std::int64_t columnInteger(SQLite::Statement& query, int index)
{
    const SQLite::Column column = query.getColumn(index);
    return column.isInteger() ? column.getInt64()
           : column.isFloat() ? static_cast<std::int64_t>(column.getDouble())
                              : 0;
}

QuotationRecord readRecord(SQLite::Statement& query)
{
    QuotationRecord record;
    record.number = columnText(query, 0);
    record.createdAt = columnInteger(query, 1);
    record.customer = columnText(query, 2);
    record.totalFen = columnInteger(query, 3);
    record.sheetJson = columnText(query, 4);
    record.pdfPath = columnText(query, 5);
    return record;
}

} // namespace

QuotationStore::QuotationStore(AppDatabase& database) : m_database(database) {}

SQLite::Database& QuotationStore::db() const
{
    auto& db = m_database.db();
    runStatement("准备报价单表", [&] {
        // IF NOT EXISTS: another process may create the tables at the same moment.
        db.exec("CREATE TABLE IF NOT EXISTS quotation_numbers (number TEXT PRIMARY KEY, day TEXT NOT NULL, "
                "sequence INTEGER NOT NULL, created_at INTEGER NOT NULL, UNIQUE (day, sequence))");
        db.exec("CREATE TABLE IF NOT EXISTS quotation_records (number TEXT PRIMARY KEY, created_at INTEGER "
                "NOT NULL, customer TEXT, total_fen INTEGER, sheet_json TEXT, pdf_path TEXT)");
        db.exec("CREATE INDEX IF NOT EXISTS idx_quotation_records_created_at ON "
                "quotation_records(created_at)");
        db.exec("CREATE TABLE IF NOT EXISTS company_profile (id INTEGER PRIMARY KEY CHECK (id = 1), "
                "profile_json TEXT NOT NULL)");
    });
    return db;
}

std::string QuotationStore::reserveNumber(const std::string& day, std::int64_t createdAtMillis) const
{
    return reserveDayNumber(db(), DayNumberTable::quotations, day, createdAtMillis);
}

void QuotationStore::releaseNumber(const std::string& number) const
{
    releaseDayNumber(db(), DayNumberTable::quotations, number);
}

void QuotationStore::save(const QuotationRecord& record) const
{
    auto& connection = db();
    runStatement("保存报价单", [&] {
        SQLite::Statement insert(connection, std::string("INSERT OR REPLACE INTO quotation_records (") +
                                                 kColumns + ") VALUES (?, ?, ?, ?, ?, ?)");
        insert.bind(1, record.number);
        insert.bind(2, record.createdAt);
        insert.bind(3, record.customer);
        insert.bind(4, static_cast<std::int64_t>(record.totalFen));
        insert.bind(5, record.sheetJson);
        insert.bind(6, record.pdfPath);
        insert.exec();
    });
}

void QuotationStore::setPdfPath(const std::string& number, const std::string& pdfPath) const
{
    auto& connection = db();
    runStatement("保存报价单", [&] {
        SQLite::Statement update(connection, "UPDATE quotation_records SET pdf_path = ? WHERE number = ?");
        update.bind(1, pdfPath);
        update.bind(2, number);
        if (update.exec() != 1)
            throw DatabaseError("报价单 " + number + " 不存在");
    });
}

std::optional<QuotationRecord> QuotationStore::find(const std::string& number) const
{
    auto& connection = db();
    return runStatement("查询报价单", [&]() -> std::optional<QuotationRecord> {
        SQLite::Statement query(connection, std::string("SELECT ") + kColumns +
                                                " FROM quotation_records WHERE number = ?");
        query.bind(1, number);
        if (!query.executeStep())
            return std::nullopt;
        return readRecord(query);
    });
}

std::vector<QuotationRecord> QuotationStore::list() const
{
    auto& connection = db();
    return runStatement("读取报价单", [&] {
        SQLite::Statement query(connection, std::string("SELECT ") + kColumns +
                                                " FROM quotation_records ORDER BY created_at DESC, rowid "
                                                "DESC LIMIT ?");
        query.bind(1, kListLimit);
        std::vector<QuotationRecord> records;
        while (query.executeStep())
            records.push_back(readRecord(query));
        return records;
    });
}

bool QuotationStore::remove(const std::string& number) const
{
    auto& connection = db();
    return runStatement("删除报价单", [&] {
        SQLite::Statement erase(connection, "DELETE FROM quotation_records WHERE number = ?");
        erase.bind(1, number);
        return erase.exec() > 0;
    });
}

CompanyProfile QuotationStore::companyProfile() const
{
    auto& connection = db();
    return runStatement("读取公司信息", [&] {
        SQLite::Statement query(connection, "SELECT profile_json FROM company_profile WHERE id = 1");
        if (!query.executeStep() || query.getColumn(0).isNull())
            return CompanyProfile{};
        const std::string text = query.getColumn(0).getString();
        return companyProfileFromJson(Json::parse(text, nullptr, false));
    });
}

void QuotationStore::saveCompanyProfile(const CompanyProfile& profile) const
{
    auto& connection = db();
    runStatement("保存公司信息", [&] {
        SQLite::Statement insert(connection,
                                 "INSERT OR REPLACE INTO company_profile (id, profile_json) VALUES (1, ?)");
        insert.bind(1, companyProfileJson(profile).dump());
        insert.exec();
    });
}

} // namespace welmora
