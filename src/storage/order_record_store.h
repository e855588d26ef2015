#pragma once

#include "order_record.h"
#include "record_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace welmora {

class AppDatabase;

// Saved order sheets. Every operation first makes sure order_records exists, because the order preview
// window may write into a file whose table another process removed since it was opened.
class OrderRecordStore
{
public:
    static constexpr std::int64_t kListLimit = 200;

    OrderRecordStore();
    explicit OrderRecordStore(AppDatabase& database);

    // The connection, with order_records and its index created when missing.
    SQLite::Database& getDb() const;
    // The newest kListLimit order sheets, newest first.
    std::vector<OrderRecord> list() const;
    void insert(const OrderRecord& record) const;
    void deleteById(const std::string& id) const;

    // The newest kListLimit order sheets that can be read, and the rows among them that cannot.
    RecordListing<OrderRecord> listing() const;
    // Deletion by rowid: reaches a row whose id cannot be read.
    void deleteRows(const std::vector<std::int64_t>& rowids) const;

private:
    AppDatabase& m_database;
    RecordTable m_table;
};

} // namespace welmora
