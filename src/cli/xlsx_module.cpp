// The Excel module: loaded by the commands that write .xlsx files only, it brings libxlsxwriter into the
// process for one file.
#include "core/documents/spreadsheet_table.h"
#include "formats/xlsx_api.h"
#include "formats/xlsx_table.h"
#include "module_entry.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

WELMORA_MODULE_EXPORT int welmora_write_xlsx(const char* tableJson, const char* sheetName,
                                             const char* xlsxPath, char* message, size_t messageSize)
{
    try {
        const auto table =
            welmora::spreadsheetFromJson(welmora::Json::parse(tableJson ? tableJson : "", nullptr, false));
        if (!table) {
            welmora::setModuleMessage(message, messageSize, table.error());
            return 1;
        }
        const std::string path = xlsxPath ? xlsxPath : "";
        const auto error =
            welmora::writeXlsxTable(std::filesystem::path(std::u8string(path.begin(), path.end())), *table,
                                    sheetName ? sheetName : "");
        if (error) {
            welmora::setModuleMessage(message, messageSize, *error);
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        welmora::setModuleMessage(message, messageSize,
                                  std::string("生成 Excel 文件失败 / xlsx failed: ") + error.what());
        return 1;
    }
}
