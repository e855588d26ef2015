#pragma once

#include "calc_command.h"

#include <string>
#include <vector>

namespace welmora::cli {

// `welmora dieline …`: the production dieline of one calculation written as DXF (R12 or 2000), SVG or
// PDF, with a JSON summary {"widthMm", "heightMm", "cutLengthM", "creaseLengthM", "layers"} printed.
CommandOutput runDieline(const std::vector<std::string>& args);
std::string dielineHelp();

} // namespace welmora::cli
