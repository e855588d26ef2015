#pragma once

#include "core/base/json.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace welmora::testing {

// An .xlsx file read back by openpyxl (tests/support/xlsx_dump.py, run by Debian's Python): the first
// sheet's title, frozen pane, column widths, and every cell's value, type, number format and weight, as
// the JSON the script prints. Throws when the reader fails, so a file openpyxl cannot open fails the test.
// Targets that use it link welmora_test_xlsx_readback.
inline Json readXlsxBack(const std::filesystem::path& file)
{
    const auto quote = [](const std::string& text) {
        std::string quoted = "'";
        for (const char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    };
    const std::string command =
        quote(WELMORA_DEBIAN_PYTHON) + " " + quote(WELMORA_XLSX_DUMP) + " " + quote(file.string());
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot start " + command);
    std::string out;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        out.append(buffer.data(), n);
    if (pclose(pipe) != 0)
        throw std::runtime_error("openpyxl could not read " + file.string());
    return Json::parse(out);
}

} // namespace welmora::testing
