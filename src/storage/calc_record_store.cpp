#include "calc_record_store.h"

#include "app_database.h"
#include "storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace welmora {

CalcRecordStore::CalcRecordStore() : CalcRecordStore(AppDatabase::instance()) {}

CalcRecordStore::CalcRecordStore(AppDatabase& database)
    : m_database(database), m_table(database, db_schema::calcRecords())
{}

std::vector<CalcRecord> CalcRecordStore::list(std::int64_t limit) const
{
    std::vector<CalcRecord> records;
    for (const auto& row : m_table.list(limit))
        records.push_back(CalcRecord::fromMap(row));
    return records;
}

std::optional<CalcRecord> CalcRecordStore::getById(const std::string& id) const
{
    const auto row = m_table.getById(id);
    if (!row)
        return std::nullopt;
    return CalcRecord::fromMap(*row);
}

void CalcRecordStore::insert(const CalcRecord& record) const
{
    m_table.insert(record.toMap());
}

bool CalcRecordStore::insertAll(const std::vector<CalcRecord>& records,
                                const std::function<bool(std::size_t written)>& progress) const
{
    std::vector<SqlRow> rows;
    rows.reserve(records.size());
    for (const CalcRecord& record : records)
        rows.push_back(record.toMap());
    return m_table.insertAll(rows, progress);
}

void CalcRecordStore::updateById(const std::string& id, const SqlRow& values) const
{
    m_table.updateById(id, values);
}

CalcRecordStore::TotalSum CalcRecordStore::totalSum(const CreatedAtRange& range) const
{
    const CalcRecordSearch search(m_database);
    std::optional<CalcRecordTotal> kept;
    try {
        search.ensure();
        kept = search.keptTotal(range.fromCreatedAt, range.toCreatedAt);
    } catch (const DatabaseReadOnlyError&) {
        // A file that cannot be written cannot get its kept sums: its records are summed instead.
    } catch (const DatabaseBusyError&) {
    }
    if (kept)
        return {kept->amount, kept->skipped};
    // A range whose bounds are no quarter hours: the records themselves, summed the same way.
    auto& db = m_database.db();
    return runStatement("统计金额", [&] {
        std::string where;
        if (range.fromCreatedAt) {
            where = " WHERE created_at >= ?";
            if (range.toCreatedAt)
                where += " AND created_at < ?";
        }
        SQLite::Statement query(
            db, "SELECT total(" + calcRecordFenSql("total") +
                    "), total(CASE WHEN typeof(total) = 'real' AND abs(total) >= 9e999 THEN 1 "
                    "END) FROM calc_records" +
                    where);
        if (range.fromCreatedAt) {
            query.bind(1, static_cast<int64_t>(*range.fromCreatedAt));
            if (range.toCreatedAt)
                query.bind(2, static_cast<int64_t>(*range.toCreatedAt));
        }
        TotalSum sum;
        if (query.executeStep()) {
            sum.amount = query.getColumn(0).getDouble() / 100.0;
            sum.skipped = static_cast<std::int64_t>(query.getColumn(1).getDouble());
        }
        return sum;
    });
}

double CalcRecordStore::sumTotal(const CreatedAtRange& range) const
{
    return totalSum(range).amount;
}

void CalcRecordStore::deleteByIds(const std::vector<std::string>& ids) const
{
    m_table.deleteByIds(ids);
}

CalcRecordPage CalcRecordStore::findPage(const CalcRecordQuery& query, std::int64_t offset,
                                         std::int64_t limit) const
{
    CalcRecordPage page;
    std::vector<StoredRow> rows;
    offset = std::max<std::int64_t>(0, offset);
    limit = std::max<std::int64_t>(0, limit);
    if (query.hasTerms()) {
        const CalcRecordSearch search(m_database);
        search.ensure();
        CalcRecordSearchPage found = search.findPage(query, offset, limit);
        page.total = found.total;
        rows = m_table.rowsByRowids(found.rowids);
        page.rowsRead = static_cast<std::int64_t>(found.rowids.size());
    } else {
        page.total = m_table.count(query.fromCreatedAt, query.toCreatedAt);
        rows = m_table.listRows(limit, offset, query.fromCreatedAt, query.toCreatedAt);
        page.rowsRead = static_cast<std::int64_t>(rows.size());
    }
    RecordListing<CalcRecord> listing = readListing<CalcRecord>(std::move(rows));
    page.records = std::move(listing.records);
    page.unreadable = std::move(listing.unreadable);
    return page;
}

namespace {

std::vector<SqlRow> plainRows(std::vector<StoredRow> rows)
{
    std::vector<SqlRow> plain;
    plain.reserve(rows.size());
    for (auto& stored : rows)
        plain.push_back(std::move(stored.row));
    return plain;
}

} // namespace

std::vector<SqlRow> CalcRecordStore::storedRows(const std::vector<std::string>& ids) const
{
    return plainRows(m_table.rowsByIds(ids));
}

std::vector<SqlRow> CalcRecordStore::storedRowsByRowid(const std::vector<std::int64_t>& rowids) const
{
    return plainRows(m_table.rowsByRowids(rowids));
}

void CalcRecordStore::deleteRows(const std::vector<std::int64_t>& rowids) const
{
    m_table.deleteByRowids(rowids);
}

void CalcRecordStore::restoreRows(const std::vector<SqlRow>& rows) const
{
    m_table.restoreRows(rows);
}

} // namespace welmora
