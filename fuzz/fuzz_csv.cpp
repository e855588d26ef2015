// A CSV file as `welmora batch` and the page's 批量导入 read it: the bytes decoded (UTF-8 or GB18030),
// the separator found, the records split, then every row calculated. A file is a table or a message;
// every row is calculated or has its message, and none is lost or made up.
#include "core/sales/batch.h"
#include "formats/csv_table.h"
#include "fuzz_input.h"

#include <exception>
#include <string>

using namespace welmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        for (const char separator : {',', ';', '\t'})
            (void)parseCsvRecords(bytes, separator);
        const Expected<BatchTable> table = readCsvTable(bytes);
        if (!table) {
            if (table.error().empty())
                fuzz::fail("a refusal without a message");
            return 0;
        }
        const BatchResult result = runBatch(*table, BatchOptions{});
        if (result.message) {
            if (result.message->empty() || !result.rows.empty())
                fuzz::fail("a table refused as a whole without a message, or with rows");
            return 0;
        }
        if (result.rows.size() > table->rows.size())
            fuzz::fail("more rows calculated than the file has");
        for (const BatchRow& row : result.rows) {
            const std::optional<std::string> message = row.message();
            if (message && message->empty())
                fuzz::fail("a row refused without a message");
            (void)batchRowJson(result, row).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        (void)batchCsvContent(batchSheet(result));
    } catch (const std::exception& e) {
        fuzz::fail(std::string("exception: ") + e.what());
    }
    return 0;
}
