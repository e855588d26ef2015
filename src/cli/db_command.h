#pragma once

#include "calc_command.h"

#include <string>
#include <vector>

namespace welmora::cli {

// `welmora db upgrade PATH` and `welmora db inspect PATH`: open an existing database file (which brings
// it to the current schema) and print its version, tables with columns and row counts, and indexes as
// one JSON object. A file that is missing or not a SQLite database is refused untouched.
CommandOutput runDb(const std::vector<std::string>& args);
std::string dbHelp();

} // namespace welmora::cli
