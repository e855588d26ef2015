#include "draft_record_store.h"

#include "app_database.h"

namespace welmora {

DraftRecordStore::DraftRecordStore() : DraftRecordStore(AppDatabase::instance()) {}

DraftRecordStore::DraftRecordStore(AppDatabase& database) : m_table(database, db_schema::draftRecords()) {}

std::vector<DraftRecord> DraftRecordStore::list() const
{
    std::vector<DraftRecord> records;
    for (const auto& row : m_table.list(kListLimit))
        records.push_back(DraftRecord::fromMap(row));
    return records;
}

void DraftRecordStore::insert(const DraftRecord& record) const
{
    m_table.insert(record.toMap());
}

void DraftRecordStore::updateById(const std::string& id, const SqlRow& values) const
{
    m_table.updateById(id, values);
}

void DraftRecordStore::deleteByIds(const std::vector<std::string>& ids) const
{
    m_table.deleteByIds(ids);
}

void DraftRecordStore::deleteAll() const
{
    m_table.deleteAll();
}

} // namespace welmora
