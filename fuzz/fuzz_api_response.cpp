// Decoding of the backend's answers: any body text gives an object or a message, a code and a
// message text, never an exception. Run with a per-input limit of one second and 256 MB (scripts/fuzz):
// a body that costs more than that (deep nesting re-indented, say) is a finding.
#include "core/account/api_response.h"
#include "fuzz_input.h"

#include <exception>

using namespace welmora;
using welmora::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Expected<Json> body = decodeBody(text);
        const std::string raw = formatRawBody(text);
        if (raw.empty())
            fail("trace text of a body is empty");
        // The trace is cut to its limit plus the note of the full size, whatever came in.
        if (raw.size() > kMaxTraceBytes + 64)
            fail("trace text longer than its limit");
        if (!body) {
            if (body.error().empty())
                fail("undecodable body without a message");
            return 0;
        }
        if (!body->is_object())
            fail("decoded body is not an object");
        const std::int64_t code = parseCode(*body);
        const std::string message = parseMessage(*body);
        if (message.empty())
            fail("empty message");
        (void)code;
        (void)body->dump();
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    }
    return 0;
}
