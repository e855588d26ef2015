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

namespace welmora {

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

RecordListing<DraftRecord> DraftRecordStore::listing() const
{
    return readListing<DraftRecord>(m_table.listRows(kListLimit, 0));
}

std::vector<SqlRow> DraftRecordStore::storedRows(const std::vector<std::string>& ids) const
{
    return plainRows(m_table.rowsByIds(ids));
}

std::vector<SqlRow> DraftRecordStore::storedRowsByRowid(const std::vector<std::int64_t>& rowids) const
{
    return plainRows(m_table.rowsByRowids(rowids));
}

void DraftRecordStore::deleteRows(const std::vector<std::int64_t>& rowids) const
{
    m_table.deleteByRowids(rowids);
}

void DraftRecordStore::restoreRows(const std::vector<SqlRow>& rows) const
{
    m_table.restoreRows(rows);
}

} // namespace welmora
