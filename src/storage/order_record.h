#pragma once

#include "sql_row.h"

#include <cstdint>
#include <string>

namespace welmora {

// One saved order sheet (a row of order_records). id: microseconds since the epoch at save time, in
// decimal; createdAt: the same instant in milliseconds; imagePath: full path of the sheet's PNG file,
// which belongs to the record and is deleted with it.
struct OrderRecord
{
    std::string id;
    std::int64_t createdAt = 0;
    std::string supplierName;
    std::string displayName;
    std::string imagePath;
    std::int64_t recordCount = 0;

    bool operator==(const OrderRecord&) const = default;

    // id (text) and created_at (integer) are required; the texts read as "" and record_count as 0 when
    // NULL or absent. Anything else throws RecordFormatError.
    static OrderRecord fromMap(const SqlRow& row);
    SqlRow toMap() const;
};

} // namespace welmora
