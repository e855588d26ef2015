#include "day_number.h"

#include "core/documents/order_sheet.h"
#include "record_table.h"
#include "storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace welmora {

std::string reserveDayNumber(SQLite::Database& connection, DayNumberTable table, const std::string& day,
                             std::int64_t createdAtMillis)
{
    // The table's name is one of two fixed words, never a caller's text.
    const bool orders = table == DayNumberTable::orders;
    const std::string name = orders ? "order_numbers" : "quotation_numbers";
    return runStatement(orders ? "分配订单编号" : "分配报价单号", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement last(connection,
                               "SELECT COALESCE(MAX(sequence), 0) FROM " + name + " WHERE day = ?");
        last.bind(1, day);
        last.executeStep();
        const std::int64_t sequence = last.getColumn(0).getInt64() + 1;
        const std::string number =
            formatDocumentNumber(orders ? kOrderNumberPrefix : kQuotationNumberPrefix, day, sequence);
        SQLite::Statement insert(connection, "INSERT INTO " + name +
                                                 " (number, day, sequence, created_at) VALUES (?, ?, ?, ?)");
        insert.bind(1, number);
        insert.bind(2, day);
        insert.bind(3, sequence);
        insert.bind(4, createdAtMillis);
        insert.exec();
        transaction.commit();
        return number;
    });
}

void releaseDayNumber(SQLite::Database& connection, DayNumberTable table, const std::string& number)
{
    const bool orders = table == DayNumberTable::orders;
    const std::string name = orders ? "order_numbers" : "quotation_numbers";
    runStatement(orders ? "退回订单编号" : "退回报价单号", [&] {
        SQLite::Statement remove(connection, "DELETE FROM " + name +
                                                 " WHERE number = ?1 AND sequence = "
                                                 "(SELECT MAX(sequence) FROM " +
                                                 name + " WHERE day = (SELECT day FROM " + name +
                                                 " WHERE number = ?1))");
        remove.bind(1, number);
        remove.exec();
    });
}

} // namespace welmora
