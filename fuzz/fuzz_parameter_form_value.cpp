// ParameterFormValue from its three JSON forms: the window payload (strict), the window's answer and the
// remembered value (lenient). Whatever the text, reading gives a value or a message, never an exception,
// and what is read writes back to JSON that reads as the same value.
#include "core/box/parameter_form_value.h"
#include "fuzz_input.h"

#include <exception>

using namespace welmora;
using welmora::fuzz::fail;
using welmora::fuzz::FuzzInput;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t steer = input.byte();
    const std::string_view text = input.rest();
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded())
        json = Json(std::string(text.begin(), text.end()));
    const int tab = steer % 2 == 0 ? kBoardTab : kCartonTab;
    const bool saveDefault = (steer & 2) != 0;
    try {
        const Expected<ParameterFormValue> payload = ParameterFormValue::fromJson(json);
        if (payload) {
            const Json written = payload->toJson();
            (void)written.dump();
            const Expected<ParameterFormValue> again = ParameterFormValue::fromJson(written);
            if (!again || !(*again == *payload))
                fail("window payload does not read back as the same value");
        } else if (payload.error().empty()) {
            fail("window payload rejected without a message");
        }

        const Expected<ParameterFormValue> answer = ParameterFormValue::fromDynamic(json);
        if (!json.is_object() && (answer || answer.error() != kNotAnObjectMessage))
            fail("an answer that is not an object is not reported as such");

        const ParameterFormValue stored = ParameterFormValue::valueFromJson(json, saveDefault, tab);
        const Json storedJson = stored.valueToJson(1700000000000);
        (void)storedJson.dump();
        const ParameterFormValue reread = ParameterFormValue::valueFromJson(storedJson, saveDefault, tab);
        if (!(reread == stored))
            fail("remembered value does not read back as the same value");

        const ParameterFormValue converted = convertParameterValueUnit(
            stored, stored.displayUnit, kLengthUnits[(steer >> 2) % kLengthUnits.size()]);
        (void)converted.toJson().dump();
        (void)normalizeParameterDefaultsForTab(converted, tab);
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    }
    return 0;
}
