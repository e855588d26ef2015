#pragma once

#include "core/documents/spreadsheet_table.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace welmora {

// Writes a table as an Excel workbook (.xlsx) through libxlsxwriter: one worksheet named `sheetName`,
// the header in bold in the first row, which stays in view when the sheet scrolls (frozen pane); number
// cells as numbers with a number format showing the decimals of their text ("3.160" → 0.000), text cells
// as text (a text that begins with "=" stays a text, never a formula); under the rows a totals row with
// "合计" in the first column and =SUM(…) formulas over the total columns, their values already computed so
// that a reader that does not calculate shows them too; each column as wide as its widest text, East Asian
// wide characters counting twice.
//
// The workbook is written beside the file under a temporary name and then renamed over it, so the file is
// either the whole new workbook or as it was. Returns the message for the user when it cannot be written.
std::optional<std::string> writeXlsxTable(const std::filesystem::path& file, const SpreadsheetTable& table,
                                          const std::string& sheetName);

// How wide a text shows in a spreadsheet's character units: East Asian wide and full-width characters
// (汉字, ㎡, full-width forms) count 2, every other character 1.
int sheetTextWidth(std::string_view text);

} // namespace welmora
