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

double CalcRecordStore::sumTotal(const CreatedAtRange& range) const
{
    auto& db = m_database.db();
    return runStatement("统计金额", [&] {
        std::string sql = "SELECT SUM(total) AS s FROM calc_records";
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
        if (!query.executeStep() || query.getColumn(0).isNull())
            return 0.0;
        return query.getColumn(0).getDouble();
    });
}

void CalcRecordStore::deleteByIds(const std::vector<std::string>& ids) const
{
    m_table.deleteByIds(ids);
}

} // namespace welmora
