#pragma once

#include "core/documents/spreadsheet_table.h"

#include <filesystem>
#include <optional>
#include <string>

namespace welmora::cli {

// Writes the table as an Excel workbook through the Excel module beside the program (xlsx_api.h): the
// message for the user when the module is missing or the file cannot be written (the file is then left as
// it was).
std::optional<std::string> writeXlsxFile(const std::filesystem::path& file, const SpreadsheetTable& table,
                                         const std::string& sheetName);

} // namespace welmora::cli
