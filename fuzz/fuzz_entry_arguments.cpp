// The argument text a child window is started with, read as the application library reads it and then
// as the child route reads its data (the parameter window's payload). Malformed text gives an empty route
// and empty data, never an exception.
#include "core/box/parameter_form_value.h"
#include "core/desktop/entry_arguments.h"
#include "fuzz_input.h"

#include <exception>

using namespace welmora;
using welmora::fuzz::fail;
using welmora::fuzz::FuzzInput;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t steer = input.byte();
    std::vector<std::string> args;
    if ((steer & 1) == 0)
        args.emplace_back(kMultiWindowArgument);
    const int extra = (steer >> 1) % 4;
    for (int i = 0; i < extra && !input.empty(); ++i)
        args.emplace_back(input.text());
    if (!input.empty())
        args.emplace_back(input.rest());
    try {
        const EntryArguments entry = parseEntryArguments(args);
        if (!entry.data.is_object())
            fail("child data is not an object");
        if (!entry.childMode && (!entry.route.empty() || !entry.data.empty()))
            fail("main window start carries a route");
        if (entry.childMode) {
            const Expected<ParameterFormValue> value = ParameterFormValue::fromJson(entry.data);
            if (value)
                (void)value->toJson().dump();
            // The text a child is started with reads back as the same route and data.
            const std::string rebuilt = buildChildArgumentText(entry.route, entry.data);
            const EntryArguments again = parseEntryArguments({kMultiWindowArgument, entry.windowId, rebuilt});
            if (again.route != entry.route || again.data != entry.data)
                fail("child argument text does not read back");
        }
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    }
    return 0;
}
