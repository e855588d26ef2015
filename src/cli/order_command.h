#pragma once

#include "calc_command.h"

#include <string>
#include <vector>

namespace welmora::cli {

// `welmora order --db PATH --ids ID1,ID2 …`: the order sheet of the saved calculations with these ids,
// built by the same core function as the history page's "生成纸板订购单", printed as its JSON payload
// with the order number it is given; `--png OUT.png` also writes the sheet's picture as the program
// stores it (through the sheet renderer module, so that `welmora` itself loads no Qt).
CommandOutput runOrder(const std::vector<std::string>& args);
std::string orderHelp();

// `welmora export --db PATH --ids ID1,ID2 … --csv OUT.csv --xlsx OUT.xlsx`: the history page's CSV table
// and Excel workbook of these records (either or both), written by the same functions as the page.
CommandOutput runExport(const std::vector<std::string>& args);
std::string exportHelp();

} // namespace welmora::cli
