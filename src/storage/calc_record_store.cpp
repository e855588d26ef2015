#include "calc_record_store.h"

#include "app_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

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

void CalcRecordStore::updateById(const std::string& id, const SqlRow& values) const
{
    m_table.updateById(id, values);
}

CalcRecordStore::TotalSum CalcRecordStore::totalSum(const CreatedAtRange& range) const
{
    auto& db = m_database.db();
    return runStatement("统计金额", [&] {
        // 9e999 reads as infinity in SQLite; a NaN is stored as NULL and SUM leaves it out by itself.
        std::string sql = "SELECT SUM(CASE WHEN abs(total) < 9e999 THEN total END),"
                          " SUM(CASE WHEN typeof(total) = 'real' AND abs(total) >= 9e999 THEN 1 ELSE 0 END)"
                          " FROM calc_records";
        if (range.fromCreatedAt) {
            sql += " WHERE created_at >= ?";
            if (range.toCreatedAt)
                sql += " AND created_at < ?";
        }
        SQLite::Statement query(db, sql);
        if (range.fromCreatedAt) {
            query.bind(1, static_cast<int64_t>(*range.fromCreatedAt));
            if (range.toCreatedAt)
                query.bind(2, static_cast<int64_t>(*range.toCreatedAt));
        }
        TotalSum sum;
        if (!query.executeStep())
            return sum;
        if (!query.getColumn(0).isNull())
            sum.amount = query.getColumn(0).getDouble();
        if (!query.getColumn(1).isNull())
            sum.skipped = query.getColumn(1).getInt64();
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

} // namespace welmora
