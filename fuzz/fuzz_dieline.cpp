// A dieline as stored in a record and read back for the preview and the CAD files. A refusal is a
// message; what is read writes back and reads again the same.
#include "core/box/dieline.h"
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
        const Expected<Dieline> dieline = dielineFromJson(json);
        if (!dieline) {
            if (dieline.error().empty())
                fuzz::fail("a refusal without a message");
            return 0;
        }
        const Json written = dielineToJson(*dieline);
        const Expected<Dieline> again = dielineFromJson(written);
        if (!again)
            fuzz::fail("a dieline it wrote is refused: " + again.error());
        if (dielineToJson(*again) != written)
            fuzz::fail("a dieline does not read back from what it writes");
    } catch (const std::exception& e) {
        fuzz::fail(std::string("exception: ") + e.what());
    }
    return 0;
}
