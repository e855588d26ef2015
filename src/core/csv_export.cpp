#include "csv_export.h"

#include "decimal.h"
#include "parameter_form_value.h"
#include "record_grade.h"

namespace welmora {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Cell
{
    std::string text;
    bool isNumber = false;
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

Cell number(std::string text)
{
    return {std::move(text), true};
}

} // namespace

std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\n") == std::string_view::npos)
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
    // The characters a spreadsheet takes as the start of a formula (or skips before one).
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        return csvField("'" + std::string(text));
    return csvField(text);
}

std::string recordsCsvText(const std::vector<RecordItem>& rows, const UtcOffset& offset)
{
    std::string out;
    std::vector<GradeQuote> quotes;
    bool graded = false;
    for (const auto& row : rows) {
        quotes.push_back(recordGradeQuote(row.record()));
        graded = graded || quotes.back().hasGrade() || quotes.back().hasStrength();
    }
    std::vector<Cell> header = {{"日期"}, {"客户"},     {"纸箱尺寸"}, {"材质"},
                                {"数量"}, {"纸板单价"}, {"纸箱单价"}, {"总价"}};
    if (graded) {
        for (const std::string& title : gradeCsvHeader())
            header.push_back({title});
    }
    appendRow(out, header);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RecordItem& row = rows[i];
        const RecordValues& r = row.record();
        const std::string price = formatFixed(r.unitPrice, 3);
        std::vector<Cell> cells = {
            {formatDateMinute(r.createdAt, offset)},
            {row.customer()},
            {row.size()},
            {r.material},
            number(formatFixed(r.quantity, 0)),
            number(r.topTab == kBoardTabTitle ? price : std::string()),
            number(r.topTab == kCartonTabTitle ? price : std::string()),
            number(formatFixed(r.total, 2)),
        };
        if (graded) {
            for (GradeCsvCell& cell : gradeCsvCells(quotes[i]))
                cells.push_back({std::move(cell.text), cell.isNumber});
        }
        appendRow(out, cells);
    }
    return out;
}

std::string recordsCsvFileContent(const std::vector<RecordItem>& rows, const UtcOffset& offset)
{
    return std::string(kByteOrderMark) + recordsCsvText(rows, offset);
}

std::string csvExportFileName(std::int64_t nowMillis)
{
    return "订单记录_" + std::to_string(nowMillis) + ".csv";
}

} // namespace welmora
