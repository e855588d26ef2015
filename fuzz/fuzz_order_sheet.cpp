// The order sheet as the order preview window reads it: its argument text (from the channel) and its
// payload, and the order names from the settings and from the window's data.
#include "core/documents/order_sheet.h"
#include "fuzz_json_reader.h"

#include <string_view>

using namespace welmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const OrderSheet sheet =
            orderSheetFromArgumentText(std::string_view(reinterpret_cast<const char*>(data), size));
        if (!(orderSheetFromPayload(orderSheetJson(sheet)) == sheet))
            fuzz::fail("an order sheet does not read back from what it writes");
    } catch (const std::exception& e) {
        fuzz::fail(std::string("exception: ") + e.what());
    }
    fuzz::checkJsonReader(
        data, size, [](const Json& json) { return orderSheetFromPayload(json); },
        [](const OrderSheet& sheet) { return orderSheetJson(sheet); });
    const Json json = Json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (!json.is_discarded()) {
        try {
            (void)orderNamesFromSettings(json);
            (void)orderNamesFromWindowData(json);
        } catch (const std::exception& e) {
            fuzz::fail(std::string("exception: ") + e.what());
        }
    }
    return 0;
}
