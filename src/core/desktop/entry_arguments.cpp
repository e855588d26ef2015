#include "core/desktop/entry_arguments.h"

namespace welmora {

EntryArguments parseEntryArguments(const std::vector<std::string>& args)
{
    EntryArguments entry;
    if (args.empty() || args.front() != kMultiWindowArgument)
        return entry;
    entry.childMode = true;
    if (args.size() >= 2)
        entry.windowId = args[1];
    if (args.size() >= 3 && !args[2].empty()) {
        entry.argText = args[2];
        entry.hasArgText = true;
    }

    const Json parsed = Json::parse(entry.argText, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object())
        return entry;
    if (const auto route = parsed.find("route"); route != parsed.end() && route->is_string())
        entry.route = route->get<std::string>();
    if (const auto data = parsed.find("data"); data != parsed.end() && data->is_object())
        entry.data = *data;
    return entry;
}

std::string buildChildArgumentText(const std::string& route, const Json& data)
{
    Json j = Json::object();
    j["route"] = route;
    j["data"] = data.is_object() ? data : Json::object();
    return j.dump();
}

} // namespace welmora
