#pragma once

#include "core/base/json.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace welmora::testing {

// A file read back by one of the scripts below, run by Debian's Python: the JSON the script prints. Throws
// when the reader fails, so a file the reader cannot open fails the test. Targets that use it link
// welmora_test_xlsx_readback.
inline Json readBackWith(const char* script, const std::filesystem::path& file)
{
    const auto quote = [](const std::string& text) {
        std::string quoted = "'";
        for (const char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    };
    const std::string command =
        quote(WELMORA_DEBIAN_PYTHON) + " " + quote(script) + " " + quote(file.string());
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot start " + command);
    std::string out;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        out.append(buffer.data(), n);
    if (pclose(pipe) != 0)
        throw std::runtime_error(std::string(script) + " could not read " + file.string());
    return Json::parse(out);
}

// An .xlsx file read back by openpyxl (tests/support/xlsx_dump.py): the first sheet's title, frozen pane,
// column widths, and every cell's value, type, number format and weight.
inline Json readXlsxBack(const std::filesystem::path& file)
{
    return readBackWith(WELMORA_XLSX_DUMP, file);
}

// A CSV file read back by Python's csv module (tests/support/csv_dump.py): its rows as arrays of texts.
inline Json readCsvBack(const std::filesystem::path& file)
{
    return readBackWith(WELMORA_CSV_DUMP, file);
}

} // namespace welmora::testing
