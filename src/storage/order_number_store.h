#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace SQLite {
class Database;
}

namespace welmora {

class AppDatabase;

// One order number handed out, with what became of it.
struct OrderNumberEntry
{
    std::string number; // "20261214-001"
    std::string day;    // "20261214"
    std::int64_t sequence = 0;
    std::int64_t createdAt = 0; // milliseconds since the epoch
    std::string orderId;        // the stored order sheet (order_records.id), "" until it is stored
    std::string sheetJson;      // the sheet as stored with the order, "" until then

    bool operator==(const OrderNumberEntry&) const = default;
};

// Order numbers, unique in the database file: the order's local day and the next sequence number of
// that day. Every number handed out stays in the table "order_numbers" (beside the record tables, created
// on first use), also when its sheet is never stored or later deleted, so no number is ever given twice.
// Handing out runs in one write transaction: two processes asking at once get different numbers.
class OrderNumberStore
{
public:
    static constexpr const char* kTable = "order_numbers";

    explicit OrderNumberStore(AppDatabase& database);

    // The next number of `day` ("20261214"), recorded at once.
    std::string reserve(const std::string& day, std::int64_t createdAtMillis) const;
    // Gives the number back when its document could not be made (releaseDayNumber).
    void release(const std::string& number) const;
    // Ties a number to the order sheet stored with it ("" when the sheet was made without storing an
    // order, as the command line does), and keeps the sheet's texts (delivery date, totals, rows) that
    // order_records has no column for.
    void attachOrder(const std::string& number, const std::string& orderId,
                     const std::string& sheetJson) const;
    std::optional<OrderNumberEntry> find(const std::string& number) const;
    std::optional<OrderNumberEntry> findByOrder(const std::string& orderId) const;

private:
    SQLite::Database& db() const;

    AppDatabase& m_database;
};

} // namespace welmora
