// The plant's widths as typed in the settings form and as stored: a list or a message; the stored form
// read back always gives settings that pass the form's own checks and write back the same.
#include "core/corrugator/deckle_fit.h"
#include "fuzz_input.h"

#include <algorithm>
#include <exception>
#include <string>

using namespace welmora;
using welmora::fuzz::FuzzInput;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t steer = input.byte();
    try {
        if (steer % 3 == 0) {
            const std::string text(input.rest());
            const Expected<std::vector<int>> list = parseDeckleList(text);
            if (!list) {
                if (list.error().empty())
                    fuzz::fail("a refusal without a message");
                return 0;
            }
            if (list->empty() || !std::is_sorted(list->begin(), list->end()) ||
                std::adjacent_find(list->begin(), list->end()) != list->end() || list->front() <= 0 ||
                list->back() > kMaxDeckleMm)
                fuzz::fail("a list read that is empty, unsorted, repeated or out of range");
            const Expected<std::vector<int>> again = parseDeckleList(deckleListText(*list));
            if (!again || *again != *list)
                fuzz::fail("a list does not read back from its own text");
        } else if (steer % 3 == 1) {
            const std::string deckles(input.text());
            const std::string trim(input.text());
            const std::string outs(input.text());
            const Expected<DeckleSettings> settings =
                readDeckleSettings(deckles, trim, outs, DeckleChargeMode::netArea);
            if (!settings && settings.error().empty())
                fuzz::fail("a refusal without a message");
        } else {
            const Json stored = Json::parse(std::string(input.rest()), nullptr, false);
            if (stored.is_discarded())
                return 0;
            const DeckleSettings settings = deckleSettingsFromJson(stored);
            if (!(deckleSettingsFromJson(deckleSettingsToJson(settings)) == settings))
                fuzz::fail("stored settings do not read back from what they write");
        }
    } catch (const std::exception& e) {
        fuzz::fail(std::string("exception: ") + e.what());
    }
    return 0;
}
