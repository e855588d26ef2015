#pragma once

#include "core/base/expected.h"
#include "core/base/json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace welmora {

// A table for a spreadsheet file: one header row whose titles carry their units ("总价(元)", "长(cm)"),
// rows of cells that are numbers or texts, and the columns a totals row sums. The spreadsheet writers
// (formats/xlsx_table.h) take it as it is, so every table the program exports is laid out once, here in
// core, and written by one writer.
struct SpreadsheetCell
{
    // What the cell shows. A number cell's text is the number with the decimals the program shows
    // ("3.160"); the spreadsheet shows the number with as many decimals.
    std::string text;
    // Set for a number cell; a number cell without a number is blank.
    std::optional<double> number;
};

struct SpreadsheetTable
{
    std::vector<std::string> header;
    std::vector<std::vector<SpreadsheetCell>> rows;
    // The columns the totals row sums, by position in the header; no totals row when empty.
    std::vector<std::size_t> totalColumns;
};

// The table as JSON, to hand it to the module that writes the workbook for the command-line program:
// {"header": [...], "rows": [[cell, ...], ...], "totalColumns": [...]}, a text cell as its text, a number
// cell as [text, number]. Numbers keep every bit; one that is not finite goes as its text.
Json spreadsheetToJson(const SpreadsheetTable& table);
// Read back; anything else than what spreadsheetToJson writes is refused with the reason.
Expected<SpreadsheetTable> spreadsheetFromJson(const Json& json);

} // namespace welmora
