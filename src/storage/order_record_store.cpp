#include "order_record_store.h"

#include "app_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace welmora {

OrderRecordStore::OrderRecordStore() : OrderRecordStore(AppDatabase::instance()) {}

OrderRecordStore::OrderRecordStore(AppDatabase& database)
    : m_database(database), m_table(database, db_schema::orderRecords())
{}

SQLite::Database& OrderRecordStore::getDb() const
{
    auto& db = m_database.db();
    runStatement("检查订单表", [&] {
        SQLite::Statement query(db,
                                "SELECT name FROM sqlite_master WHERE type='table' AND name='order_records'");
        if (query.executeStep())
            return;
        // IF NOT EXISTS: another process may create the table between the check and this statement.
        const auto& schema = db_schema::orderRecords();
        const auto& index = db_schema::orderRecordIndex();
        db.exec("CREATE TABLE IF NOT EXISTS" + schema.createSql().substr(std::string("CREATE TABLE").size()));
        db.exec("CREATE INDEX IF NOT EXISTS" + index.createSql().substr(std::string("CREATE INDEX").size()));
    });
    return db;
}

std::vector<OrderRecord> OrderRecordStore::list() const
{
    getDb();
    std::vector<OrderRecord> records;
    for (const auto& row : m_table.list(kListLimit))
        records.push_back(OrderRecord::fromMap(row));
    return records;
}

void OrderRecordStore::insert(const OrderRecord& record) const
{
    getDb();
    m_table.insert(record.toMap());
}

void OrderRecordStore::deleteById(const std::string& id) const
{
    getDb();
    m_table.deleteById(id);
}

RecordListing<OrderRecord> OrderRecordStore::listing() const
{
    getDb();
    return readListing<OrderRecord>(m_table.listRows(kListLimit, 0));
}

void OrderRecordStore::deleteRows(const std::vector<std::int64_t>& rowids) const
{
    getDb();
    m_table.deleteByRowids(rowids);
}

} // namespace welmora
