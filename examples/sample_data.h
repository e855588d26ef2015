// Sample calculation records and order sheets for the demo programs and the screen render tool: one set of
// customers, sizes and suppliers, so that every picture of the history and the order history shows the
// same kind of data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace welmora {

class AppDatabase;

namespace sample_data {

// Inserts `count` calculation records, the newest created at `newestMs` and each next one seven hours
// earlier; record i gets the id "<createdAt>-<firstIdNumber + i>".
void insertCalcRecords(AppDatabase& database, std::int64_t newestMs, int count, int firstIdNumber);

struct SampleOrder
{
    const char* displayName;
    const char* supplierName;
    int rows;
    bool keepImage; // false: the stored picture is missing, as after a user deleted it
};

// Inserts the four sample order sheets, the newest at `newestMs`. `imagePathFor(index, order)` returns the
// path stored for each sheet; it also writes the picture there when the order keeps its image.
void insertOrders(AppDatabase& database, std::int64_t newestMs,
                  const std::function<std::string(int index, const SampleOrder& order)>& imagePathFor);

} // namespace sample_data
} // namespace welmora
