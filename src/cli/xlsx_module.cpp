// The Excel module: loaded by the commands that write .xlsx files only, it brings libxlsxwriter into the
// process for one file.
#include "core/spreadsheet_table.h"
#include "formats/xlsx_table.h"
#include "xlsx_api.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#ifdef _WIN32
#define WELMORA_XLSX_EXPORT extern "C" __declspec(dllexport)
#else
#define WELMORA_XLSX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

void setMessage(char* message, size_t size, const std::string& text)
{
    if (!message || size == 0)
        return;
    const size_t count = std::min(size - 1, text.size());
    std::memcpy(message, text.data(), count);
    message[count] = '\0';
}

} // namespace

WELMORA_XLSX_EXPORT int welmora_write_xlsx(const char* tableJson, const char* sheetName, const char* xlsxPath,
                                           char* message, size_t messageSize)
{
    try {
        const auto table =
            welmora::spreadsheetFromJson(welmora::Json::parse(tableJson ? tableJson : "", nullptr, false));
        if (!table) {
            setMessage(message, messageSize, table.error());
            return 1;
        }
        const std::string path = xlsxPath ? xlsxPath : "";
        const auto error =
            welmora::writeXlsxTable(std::filesystem::path(std::u8string(path.begin(), path.end())), *table,
                                    sheetName ? sheetName : "");
        if (error) {
            setMessage(message, messageSize, *error);
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        setMessage(message, messageSize, std::string("生成 Excel 文件失败 / xlsx failed: ") + error.what());
        return 1;
    }
}
