// A table handed to the spreadsheet writer as JSON (the CLI's and the child window's form). A refusal is
// a message; what is read writes back and reads again the same.
#include "core/documents/spreadsheet_table.h"
#include "fuzz_input.h"

#include <exception>
#include <string>

using namespace welmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Json json = Json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (json.is_discarded())
        return 0;
    try {
        const Expected<SpreadsheetTable> table = spreadsheetFromJson(json);
        if (!table) {
            if (table.error().empty())
                fuzz::fail("a refusal without a message");
            return 0;
        }
        const Json written = spreadsheetToJson(*table);
        const Expected<SpreadsheetTable> again = spreadsheetFromJson(written);
        if (!again)
            fuzz::fail("a table it wrote is refused: " + again.error());
        if (spreadsheetToJson(*again) != written)
            fuzz::fail("a table does not read back from what it writes");
    } catch (const std::exception& e) {
        fuzz::fail(std::string("exception: ") + e.what());
    }
    return 0;
}
