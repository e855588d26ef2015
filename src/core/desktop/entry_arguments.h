#pragma once

#include "core/base/json.h"

#include <string>
#include <vector>

namespace welmora {

// How one start of the application library reads its arguments: the main window, or a child window
// ("multi_window", its id and, when started by hand, the argument text {"route", "data"}). Malformed child
// arguments never stop a child from starting: they give an empty route and empty data.
struct EntryArguments
{
    bool childMode = false;
    std::string windowId;
    std::string argText = "{}"; // the third argument exactly as given, "{}" when missing or empty
    // False when the command line carried only the id: the program's own children fetch their argument
    // text over the channel, so that it never shows in the process list.
    bool hasArgText = false;
    std::string route;
    Json data = Json::object();
};

inline constexpr const char* kMultiWindowArgument = "multi_window";

EntryArguments parseEntryArguments(const std::vector<std::string>& args);

// The argument text a child window is started with: {"route": route, "data": data}, in that order.
std::string buildChildArgumentText(const std::string& route, const Json& data);

} // namespace welmora
