#include "xlsx_output.h"

#include "formats/xlsx_api.h"
#include "module_loader.h"

#include <array>

// The module's file name; the build names it, a build that does not gives the platform's usual one.
#ifndef WELMORA_XLSX_MODULE_FILE
#ifdef _WIN32
#define WELMORA_XLSX_MODULE_FILE "welmora_xlsx_module.dll"
#else
#define WELMORA_XLSX_MODULE_FILE "welmora_xlsx_module.so"
#endif
#endif

namespace welmora::cli {

std::optional<std::string> writeXlsxFile(const std::filesystem::path& file, const SpreadsheetTable& table,
                                         const std::string& sheetName)
{
    std::string reason;
    const auto write = reinterpret_cast<WelmoraWriteXlsx>(
        loadModuleSymbol(WELMORA_XLSX_MODULE_FILE, kWelmoraWriteXlsx, reason));
    if (!write)
        return "无法载入 Excel 模块 / cannot load the Excel module: " + reason;
    std::array<char, 2048> message{};
    const std::string json = spreadsheetToJson(table).dump(-1, ' ', false, Json::error_handler_t::replace);
    const auto path = file.u8string();
    if (write(json.c_str(), sheetName.c_str(), std::string(path.begin(), path.end()).c_str(), message.data(),
              message.size()) != 0)
        return message[0] ? std::string(message.data()) : std::string("Excel 文件写入失败 / xlsx failed");
    return std::nullopt;
}

} // namespace welmora::cli
