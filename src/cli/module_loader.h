#pragma once

#include <string>

namespace welmora::cli {

// Loads the module `fileName` from the running program's folder and returns its `symbol`, or null with
// the reason in `reason`. A loaded module stays loaded for the life of the process.
void* loadModuleSymbol(const std::string& fileName, const char* symbol, std::string& reason);

} // namespace welmora::cli
