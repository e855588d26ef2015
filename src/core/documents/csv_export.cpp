#include "core/documents/csv_export.h"

#include "core/box/parameter_form_value.h"
#include "core/records/record_grade.h"
#include "core/units/decimal.h"

namespace welmora {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Cell
{
    std::string text;
    bool isNumber = false;
    // The number the text shows (number cells that are not blank).
    std::optional<double> number;
};

// A column of the table: its title, and the unit the spreadsheet's header adds ("总价" → "总价(元)"). The
// CSV header keeps the bare titles; the grade columns carry their units in the title already.
struct Column
{
    std::string title;
    std::string unit;
    bool summed = false;
};

struct RecordTable
{
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;
};

void appendRow(std::string& out, const std::vector<Cell>& cells)
{
    if (!out.empty())
        out += '\n';
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ',';
        out += cells[i].isNumber ? csvField(cells[i].text) : csvTextField(cells[i].text);
    }
}

Cell number(double value, int decimals)
{
    std::string text = formatFixed(value, decimals);
    const std::optional<double> shown = parseDecimal(text);
    return {std::move(text), true, shown};
}

// An amount of money: the decimal the user sees rounded half up (1.005 → 1.01).
Cell money(double value)
{
    std::string text = formatMoney(value, 2);
    const std::optional<double> shown = parseDecimal(text);
    return {std::move(text), true, shown};
}

Cell textCell(std::string text)
{
    return {std::move(text), false, std::nullopt};
}

Cell blankNumber()
{
    return {std::string(), true, std::nullopt};
}

// The table of ticked records, as both files show it.
RecordTable recordTable(const std::vector<RecordItem>& rows, const UtcOffset& offset)
{
    RecordTable table;
    std::vector<GradeQuote> quotes;
    bool graded = false;
    for (const auto& row : rows) {
        quotes.push_back(recordGradeQuote(row.record()));
        graded = graded || quotes.back().hasGrade() || quotes.back().hasStrength();
    }
    // The unit price is per square metre on both tabs (total = area × price).
    table.columns = {{"日期", "", false},          {"客户", "", false}, {"纸箱尺寸", "", false},
                     {"材质", "", false},          {"数量", "", true},  {"纸板单价", "元/㎡", false},
                     {"纸箱单价", "元/㎡", false}, {"总价", "元", true}};
    if (graded) {
        for (const std::string& title : gradeCsvHeader())
            table.columns.push_back({title, "", title == "订单重量(kg)"});
    }
    // Added after every earlier column, so that a reader of the earlier layout finds its columns where
    // they were.
    for (const Column& column : {Column{"箱型", "", false}, Column{"展开尺寸", "", false},
                                 Column{"面积", "㎡", true}, Column{"备注", "", false}})
        table.columns.push_back(column);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RecordItem& row = rows[i];
        const RecordValues& r = row.record();
        std::vector<Cell> cells = {
            textCell(formatDateMinute(r.createdAt, offset)),
            textCell(row.customer()),
            textCell(row.size()),
            textCell(r.material),
            number(r.quantity, 0),
            r.topTab == kBoardTabTitle ? number(r.unitPrice, 3) : blankNumber(),
            r.topTab == kCartonTabTitle ? number(r.unitPrice, 3) : blankNumber(),
            money(r.total),
        };
        if (graded) {
            for (GradeCsvCell& cell : gradeCsvCells(quotes[i]))
                cells.push_back({std::move(cell.text), cell.isNumber, cell.number});
        }
        cells.push_back(textCell(row.style()));
        cells.push_back(textCell(row.blankSize()));
        cells.push_back(number(r.area, 4));
        cells.push_back(textCell(row.note()));
        table.rows.push_back(std::move(cells));
    }
    return table;
}

} // namespace

std::string csvField(std::string_view text)
{
    // A bare CR ends a record for most readers just as LF does, so either one means quotes.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string csvTextField(std::string_view text)
{
    // The characters a spreadsheet takes as the start of a formula (or skips before one). The text after
    // each line break is guarded too: a reader that splits lines before it reads quotes starts a cell there.
    constexpr std::string_view kFormulaStart = "=+-@\t\r";
    std::string guarded;
    guarded.reserve(text.size() + 1);
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && kFormulaStart.find(c) != std::string_view::npos)
            guarded += '\'';
        guarded += c;
        lineStart = c == '\n' || c == '\r';
    }
    return csvField(guarded);
}

std::string recordsCsvText(const std::vector<RecordItem>& rows, const UtcOffset& offset)
{
    const RecordTable table = recordTable(rows, offset);
    std::string out;
    std::vector<Cell> header;
    for (const Column& column : table.columns)
        header.push_back(textCell(column.title));
    appendRow(out, header);
    for (const std::vector<Cell>& cells : table.rows)
        appendRow(out, cells);
    return out;
}

SpreadsheetTable recordsSpreadsheet(const std::vector<RecordItem>& rows, const UtcOffset& offset)
{
    RecordTable table = recordTable(rows, offset);
    SpreadsheetTable sheet;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const Column& column = table.columns[i];
        sheet.header.push_back(column.unit.empty() ? column.title : column.title + "(" + column.unit + ")");
        if (column.summed)
            sheet.totalColumns.push_back(i);
    }
    for (std::vector<Cell>& cells : table.rows) {
        std::vector<SpreadsheetCell>& out = sheet.rows.emplace_back();
        for (Cell& cell : cells)
            out.push_back({std::move(cell.text), cell.number});
    }
    return sheet;
}

std::string recordsCsvFileContent(const std::vector<RecordItem>& rows, const UtcOffset& offset)
{
    return std::string(kByteOrderMark) + recordsCsvText(rows, offset);
}

std::string csvExportFileName(std::int64_t nowMillis)
{
    return "订单记录_" + std::to_string(nowMillis) + ".csv";
}

std::string xlsxExportFileName(std::int64_t nowMillis)
{
    return "订单记录_" + std::to_string(nowMillis) + ".xlsx";
}

} // namespace welmora
