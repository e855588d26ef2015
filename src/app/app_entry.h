#pragma once

#include "welmora/app_entry_api.h"

#include <string>
#include <vector>

namespace welmora {

// Starts the main window or, for "multi_window" arguments, one child window; returns the exit code.
int runApplication(const std::vector<std::string>& args, const WelmoraHostCallbacks* host);

} // namespace welmora
