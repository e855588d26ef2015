#include "xlsx_table.h"

#include "core/units/decimal.h"
#include "formats/file_writer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <system_error>
#include <xlsxwriter.h>

namespace welmora {

namespace {

namespace fs = std::filesystem;

// Widths in a spreadsheet's character units: a little room beside the widest text, never so narrow that
// a short header is cut, never so wide that one long note pushes the rest of the table out of view.
constexpr int kWidthPadding = 2;
constexpr int kMinWidth = 6;
constexpr int kMaxWidth = 60;

std::string utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The next code point of a UTF-8 text; a byte that does not start a well-formed sequence counts as one
// character on its own.
char32_t nextCodePoint(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return lead;
    }
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

bool isWide(char32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
           (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x2FFFD) ||
           (cp >= 0x30000 && cp <= 0x3FFFD);
}

// The decimals a number's text shows: the digits after the point of a plain decimal ("-3.160" → 3,
// "100" → 0); none for any other text, which then shows in the spreadsheet's general format.
std::optional<int> shownDecimals(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || !digits(whole) || !digits(fraction) ||
        (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    return static_cast<int>(fraction.size());
}

// "A", "B", … "Z", "AA" …: a column's name in a cell reference.
std::string columnName(std::size_t column)
{
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

// The formats of one workbook, made once per kind: bold or not, and a number's decimals.
class Formats
{
public:
    explicit Formats(lxw_workbook* workbook) : m_workbook(workbook) {}

    lxw_format* get(bool bold, std::optional<int> decimals)
    {
        if (!bold && !decimals)
            return nullptr;
        lxw_format*& format = m_formats[{bold, decimals.value_or(-1)}];
        if (!format) {
            format = workbook_add_format(m_workbook);
            if (bold)
                format_set_bold(format);
            if (decimals)
                format_set_num_format(format,
                                      *decimals > 0 ? ("0." + std::string(*decimals, '0')).c_str() : "0");
        }
        return format;
    }

private:
    lxw_workbook* m_workbook;
    std::map<std::pair<bool, int>, lxw_format*> m_formats;
};

// Fills the worksheet; the first error of libxlsxwriter, if any.
lxw_error fillSheet(lxw_workbook* workbook, lxw_worksheet* sheet, const SpreadsheetTable& table)
{
    Formats formats(workbook);
    const std::size_t columns = table.header.size();
    std::vector<int> widths(columns, 0);
    const auto widen = [&](std::size_t column, std::string_view text, int extra = 0) {
        if (column < columns)
            widths[column] = std::max(widths[column], sheetTextWidth(text) + extra);
    };
    lxw_error error = LXW_NO_ERROR;
    const auto check = [&error](lxw_error result) {
        if (error == LXW_NO_ERROR)
            error = result;
    };

    for (std::size_t c = 0; c < columns; ++c) {
        check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.header[c].c_str(),
                                     formats.get(true, std::nullopt)));
        widen(c, table.header[c], 1); // bold takes a little more room
    }

    std::vector<double> sums(columns, 0.0);
    std::vector<std::optional<int>> totalDecimals(columns);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        const std::vector<SpreadsheetCell>& cells = table.rows[r];
        for (std::size_t c = 0; c < cells.size() && c < columns; ++c) {
            const SpreadsheetCell& cell = cells[c];
            const auto column = static_cast<lxw_col_t>(c);
            if (cell.number && std::isfinite(*cell.number)) {
                const std::optional<int> decimals = shownDecimals(cell.text);
                check(worksheet_write_number(sheet, row, column, *cell.number, formats.get(false, decimals)));
                sums[c] += *cell.number;
                if (decimals)
                    totalDecimals[c] = std::max(totalDecimals[c].value_or(0), *decimals);
            } else if (!cell.text.empty()) {
                check(worksheet_write_string(sheet, row, column, cell.text.c_str(), nullptr));
            }
            widen(c, cell.text);
        }
    }

    if (!table.totalColumns.empty() && !table.rows.empty()) {
        const auto row = static_cast<lxw_row_t>(table.rows.size() + 1);
        const std::string last = std::to_string(table.rows.size() + 1);
        bool labelled = false;
        for (std::size_t c = 0; c < columns; ++c) {
            const bool summed = std::find(table.totalColumns.begin(), table.totalColumns.end(), c) !=
                                table.totalColumns.end();
            const auto column = static_cast<lxw_col_t>(c);
            if (summed) {
                const std::string formula = "=SUM(" + columnName(c) + "2:" + columnName(c) + last + ")";
                check(worksheet_write_formula_num(sheet, row, column, formula.c_str(),
                                                  formats.get(true, totalDecimals[c]), sums[c]));
                widen(c, formatFixed(sums[c], totalDecimals[c].value_or(0)), 1);
            } else if (!labelled) {
                check(worksheet_write_string(sheet, row, column, "合计", formats.get(true, std::nullopt)));
                widen(c, "合计", 1);
                labelled = true;
            }
        }
    }

    for (std::size_t c = 0; c < columns; ++c) {
        const int width = std::clamp(widths[c] + kWidthPadding, kMinWidth, kMaxWidth);
        check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width,
                                   nullptr));
    }
    worksheet_freeze_panes(sheet, 1, 0);
    return error;
}

std::string failure(const fs::path& file, const std::string& reason)
{
    return "无法写入文件：" + utf8(file) + "（" + reason + "）";
}

} // namespace

int sheetTextWidth(std::string_view text)
{
    int width = 0;
    for (std::size_t i = 0; i < text.size();)
        width += isWide(nextCodePoint(text, i)) ? 2 : 1;
    return width;
}

std::optional<std::string> writeXlsxTable(const fs::path& file, const SpreadsheetTable& table,
                                          const std::string& sheetName)
{
    // Excel's sheet holds 1048576 rows (the header and the totals row among them) and 16384 columns.
    if (table.rows.size() + 2 > LXW_ROW_MAX || table.header.size() > LXW_COL_MAX)
        return failure(file, "表格超出 Excel 的上限（1048576 行、16384 列）");
    // The target is checked first (libxlsxwriter would report a missing folder on the console only when
    // it closes the workbook); the workbook is assembled in the writer's file beside it.
    Expected<FileWriter> writer = FileWriter::open(file);
    if (!writer)
        return failure(file, writer.error());
    const std::string temporaryName = utf8(writer.value().releasePath());
    lxw_workbook_options options{};
    lxw_workbook* workbook = workbook_new_opt(temporaryName.c_str(), &options);
    if (!workbook)
        return failure(file, "内存不足");
    // A name Excel refuses (too long, or with one of []:*?/\) makes no sheet.
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.c_str());
    const lxw_error filled = sheet ? fillSheet(workbook, sheet, table) : LXW_NO_ERROR;
    // Closing writes the file and frees the workbook; it runs even after a failed fill.
    const lxw_error closed = workbook_close(workbook);
    // On every failure below the writer removes its file; the target stays as it was.
    if (!sheet || filled != LXW_NO_ERROR) {
        return failure(file, sheet ? std::string("表格内容无法写入：") + lxw_strerror(filled)
                                   : std::string("工作表名称无效：") + sheetName);
    }
    if (closed != LXW_NO_ERROR) {
        return failure(file, closed == LXW_ERROR_CREATING_XLSX_FILE
                                 ? std::string("无法创建文件，请检查文件夹是否存在且可写")
                                 : std::string(lxw_strerror(closed)));
    }
    if (const auto error = writer.value().commit())
        return failure(file, *error);
    return std::nullopt;
}

} // namespace welmora
