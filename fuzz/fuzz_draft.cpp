// A stored calculator draft ("draft.paper" / "draft.carton") as the page reads it: any JSON gives a
// draft, never an exception, and a draft written and read again in the same unit stays as it is.
#include "core/box/paper_box_type.h"
#include "core/records/formula_draft.h"
#include "fuzz_input.h"

#include <cmath>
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
    const int tab = steer % 2;
    const LengthUnit unit = kLengthUnits[(steer >> 1) % kLengthUnits.size()];
    try {
        const FormulaDraft draft = draftFromJson(json, tab, unit);
        const PaperBoxType style = typeFromDraftJson(json);
        const FormulaDraft once = draftFromJson(draftToJson(draft, style, unit, 1), tab, unit);
        const FormulaDraft twice = draftFromJson(draftToJson(once, style, unit, 2), tab, unit);
        (void)draftToJson(twice, style, unit, 3).dump();
        if (std::isfinite(once.ear) && std::isfinite(once.edge) && !(twice == once))
            fail("draft changes each time it is written and read");
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    }
    return 0;
}
