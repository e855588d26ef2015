#include "order_number_store.h"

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

OrderNumberEntry readEntry(SQLite::Statement& query)
{
    OrderNumberEntry entry;
    entry.number = replaceInvalidUtf8(query.getColumn(0).getString());
    entry.day = replaceInvalidUtf8(query.getColumn(1).getString());
    entry.sequence = query.getColumn(2).getInt64();
    entry.createdAt = query.getColumn(3).getInt64();
    entry.orderId =
        query.getColumn(4).isNull() ? std::string() : replaceInvalidUtf8(query.getColumn(4).getString());
    entry.sheetJson =
        query.getColumn(5).isNull() ? std::string() : replaceInvalidUtf8(query.getColumn(5).getString());
    return entry;
}

constexpr const char* kColumns = "number, day, sequence, created_at, order_id, sheet_json";

} // namespace

OrderNumberStore::OrderNumberStore(AppDatabase& database) : m_database(database) {}

SQLite::Database& OrderNumberStore::db() const
{
    auto& db = m_database.db();
    runStatement("准备订单编号表", [&] {
        // IF NOT EXISTS: another process may create the table at the same moment.
        db.exec("CREATE TABLE IF NOT EXISTS order_numbers (number TEXT PRIMARY KEY, day TEXT NOT NULL, "
                "sequence INTEGER NOT NULL, created_at INTEGER NOT NULL, order_id TEXT, sheet_json TEXT, "
                "UNIQUE (day, sequence))");
        db.exec("CREATE INDEX IF NOT EXISTS idx_order_numbers_order_id ON order_numbers(order_id)");
    });
    return db;
}

std::string OrderNumberStore::reserve(const std::string& day, std::int64_t createdAtMillis) const
{
    return reserveDayNumber(db(), DayNumberTable::orders, day, createdAtMillis);
}

void OrderNumberStore::release(const std::string& number) const
{
    releaseDayNumber(db(), DayNumberTable::orders, number);
}

void OrderNumberStore::attachOrder(const std::string& number, const std::string& orderId,
                                   const std::string& sheetJson) const
{
    auto& connection = db();
    runStatement("保存订单编号", [&] {
        SQLite::Statement update(connection,
                                 "UPDATE order_numbers SET order_id = ?, sheet_json = ? WHERE number = ?");
        if (orderId.empty())
            update.bind(1); // NULL: a sheet made without storing an order (the command line)
        else
            update.bind(1, orderId);
        update.bind(2, sheetJson);
        update.bind(3, number);
        if (update.exec() != 1)
            throw DatabaseError("订单编号 " + number + " 不存在");
    });
}

std::optional<OrderNumberEntry> OrderNumberStore::find(const std::string& number) const
{
    auto& connection = db();
    return runStatement("查询订单编号", [&]() -> std::optional<OrderNumberEntry> {
        SQLite::Statement query(connection,
                                std::string("SELECT ") + kColumns + " FROM order_numbers WHERE number = ?");
        query.bind(1, number);
        if (!query.executeStep())
            return std::nullopt;
        return readEntry(query);
    });
}

std::optional<OrderNumberEntry> OrderNumberStore::findByOrder(const std::string& orderId) const
{
    auto& connection = db();
    return runStatement("查询订单编号", [&]() -> std::optional<OrderNumberEntry> {
        SQLite::Statement query(connection,
                                std::string("SELECT ") + kColumns + " FROM order_numbers WHERE order_id = ?");
        query.bind(1, orderId);
        if (!query.executeStep())
            return std::nullopt;
        return readEntry(query);
    });
}

} // namespace welmora
