#pragma once

#include <cstdint>
#include <string>

namespace SQLite {
class Database;
}

namespace welmora {

// The tables that number documents by day: "DG-20261214-001", "DG-20261214-002", … for orders and
// "BJ-20261214-001" for quotations (formatDocumentNumber), one sequence per day and table (number TEXT
// PRIMARY KEY, day, sequence, created_at, UNIQUE (day, sequence)).
enum class DayNumberTable
{
    orders,     // order_numbers
    quotations, // quotation_numbers
};

// Takes the day's next number in the table and records it, in one IMMEDIATE transaction: the write lock
// is held from the read to the insert, so two processes never take the same number. The caller has
// created the table. Throws StorageError.
std::string reserveDayNumber(SQLite::Database& connection, DayNumberTable table, const std::string& day,
                             std::int64_t createdAtMillis);

// Gives back a number whose document could not be written, so that it is not used up: the number is
// removed when it is still the last of its day (nobody has taken a later one, so nothing printed bears it
// and the next reserve hands it out again). A number with a later one after it stays taken: handing it out
// again would put it after a later number. Throws StorageError.
void releaseDayNumber(SQLite::Database& connection, DayNumberTable table, const std::string& number);

} // namespace welmora
