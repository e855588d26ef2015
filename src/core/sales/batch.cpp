#include "core/sales/batch.h"

#include "core/base/text_utils.h"
#include "core/box/crease_rule.h"
#include "core/box/paper_box_type.h"
#include "core/box/parameter_form_value.h"
#include "core/documents/csv_export.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <algorithm>
#include <array>
#include <set>

namespace welmora {

namespace {

struct ColumnNames
{
    BatchColumn column;
    const char* chinese;
    const char* english;
};

constexpr std::array<ColumnNames, kBatchColumnCount> kColumns = {{
    {BatchColumn::customer, "客户", "customer"},
    {BatchColumn::length, "长", "length"},
    {BatchColumn::width, "宽", "width"},
    {BatchColumn::height, "高", "height"},
    {BatchColumn::unit, "单位", "unit"},
    {BatchColumn::style, "箱型", "style"},
    {BatchColumn::crease, "连做", "crease"},
    {BatchColumn::grade, "材质", "grade"},
    {BatchColumn::quantity, "数量", "quantity"},
    {BatchColumn::price, "单价", "price"},
}};

constexpr std::size_t kProgressStep = 200;

std::size_t index(BatchColumn column)
{
    return static_cast<std::size_t>(column);
}

// Where each known column is in the table, or none.
using ColumnPositions = std::array<std::optional<std::size_t>, kBatchColumnCount>;

std::string cell(const std::vector<std::string>& row, const std::optional<std::size_t>& position)
{
    if (!position || *position >= row.size())
        return {};
    return row[*position];
}

bool blankRow(const std::vector<std::string>& row)
{
    for (const std::string& text : row) {
        if (!trimView(text).empty())
            return false;
    }
    return true;
}

std::optional<bool> readCrease(std::string_view text)
{
    const std::string word = toLowerAscii(trimView(text));
    for (const char* yes : {"是", "连做", "on", "yes", "y", "true", "1"}) {
        if (word == yes)
            return true;
    }
    for (const char* no : {"否", "不连做", "off", "no", "n", "false", "0"}) {
        if (word == no)
            return false;
    }
    return std::nullopt;
}

bool isStyleWord(const std::string& word)
{
    for (const std::string& known : styleWords()) {
        if (word == known)
            return true;
    }
    return word == "有底无盖";
}

std::string styleList()
{
    std::string list;
    for (const std::string& word : styleWords())
        list += (list.empty() ? "" : "、") + word;
    return list;
}

const BoardGrade* findGrade(const BatchGradeLibrary& library, const std::string& name)
{
    for (const BoardGrade& grade : library.grades) {
        if (trim(grade.name) == name)
            return &grade;
    }
    return nullptr;
}

BatchRow calculateRow(const std::vector<std::string>& cells, std::size_t rowNumber,
                      const ColumnPositions& columns, const std::vector<std::size_t>& carriedPositions,
                      const BatchOptions& options)
{
    BatchRow row;
    row.row = rowNumber;
    const auto text = [&](BatchColumn column) { return cell(cells, columns[index(column)]); };
    for (std::size_t i = 0; i < kBatchColumnCount; ++i)
        row.cells[i] = cell(cells, columns[i]);
    row.customer = trim(text(BatchColumn::customer));
    row.material = trim(text(BatchColumn::grade));
    for (const std::size_t position : carriedPositions)
        row.carried.push_back(cell(cells, position));

    const std::string unitText = trim(text(BatchColumn::unit));
    const std::optional<LengthUnit> unit = unitText.empty() ? LengthUnit::cm : parseLengthUnit(unitText);
    if (!unit) {
        row.inputMessage = std::string("单位只能是 ") + kLengthUnitList + "：" + unitText;
        return row;
    }
    const std::string styleText = trim(text(BatchColumn::style));
    const std::string style = styleText.empty() ? std::string(kDefaultStyleWord) : styleText;
    if (!isStyleWord(style)) {
        row.inputMessage = "箱型只能是 " + styleList() + "：" + styleText;
        return row;
    }
    const std::string creaseText = trim(text(BatchColumn::crease));
    const std::optional<bool> crease =
        creaseText.empty() ? std::optional<bool>(true) : readCrease(creaseText);
    if (!crease) {
        row.inputMessage = "连做只能是 是 或 否：" + creaseText;
        return row;
    }
    if (options.library) {
        row.gradeInputs.flutes = options.library->flutes;
        if (!row.material.empty()) {
            const BoardGrade* grade = findGrade(*options.library, row.material);
            if (!grade && !options.unknownGradeIsMaterial) {
                row.inputMessage = "材质库中没有名为 " + row.material + " 的材质";
                return row;
            }
            if (grade) {
                const auto figures = computeBoardFigures(*grade, options.library->flutes);
                if (!figures) { // a library grade that a changed paper or flute broke
                    row.inputMessage = "材质 " + row.material + "：" + figures.error();
                    return row;
                }
                row.gradeInputs.grade = *grade;
            }
        }
    }

    CalcRequest request;
    request.unit = *unit;
    request.length = text(BatchColumn::length);
    request.width = text(BatchColumn::width);
    request.height = text(BatchColumn::height);
    request.ear = formatShortest(fromCm(defaultEarCm(kBoardTab), request.unit));
    request.edge = formatShortest(fromCm(defaultEdgeCm(kBoardTab), request.unit));
    request.spare = "0";
    const std::string quantity = text(BatchColumn::quantity);
    request.quantity = trimView(quantity).empty() ? std::string("100") : quantity;
    const std::string price = text(BatchColumn::price);
    if (!trimView(price).empty()) {
        request.unitPrice = price;
    } else {
        // A grade with prices gives the price per m², as `welmora calc --grade` takes it.
        const GradeQuote quote = quoteGrade(row.gradeInputs, std::nullopt);
        const auto& figures = quote.figures;
        request.unitPrice = figures && figures->boardPricePerM2 ? formatShortest(*figures->boardPricePerM2)
                                                                : std::string("1");
    }
    request.continuousCrease = *crease;
    request.style = typeFromBoxType(style, *crease);
    row.report = runCalcReport(request, row.gradeInputs, options.plant);
    return row;
}

std::string trimmedFixed(double value, int decimals)
{
    std::string text = formatFixed(value, decimals);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

BatchCell textCell(std::string text)
{
    return {std::move(text), std::nullopt};
}

BatchCell numberCell(double value, int decimals)
{
    return {trimmedFixed(value, decimals), value};
}

// An amount of money: its text the shown decimal rounded half up (formatMoney), its number the amount.
BatchCell moneyCell(double value)
{
    return {trimmedFixed(parseDecimal(formatMoney(value, 2)).value_or(value), 2), value};
}

BatchCell optionalNumberCell(const std::optional<double>& value, int decimals)
{
    return value ? numberCell(*value, decimals) : BatchCell{};
}

} // namespace

std::string batchColumnName(BatchColumn column)
{
    return kColumns[index(column)].chinese;
}

std::optional<BatchColumn> batchColumnForHeader(std::string_view header)
{
    const std::string_view trimmed = trimView(header);
    const std::string lower = toLowerAscii(trimmed);
    for (const ColumnNames& names : kColumns) {
        if (trimmed == names.chinese || lower == names.english)
            return names.column;
    }
    return std::nullopt;
}

std::optional<std::string> BatchRow::message() const
{
    if (inputMessage)
        return inputMessage;
    if (!report)
        return std::string("未计算");
    if (report->outcome.message)
        return report->outcome.message;
    return report->outcome.limitMessage;
}

std::size_t BatchResult::validCount() const
{
    std::size_t count = 0;
    for (const BatchRow& row : rows)
        count += row.valid() ? 1 : 0;
    return count;
}

BatchResult runBatch(const BatchTable& table, const BatchOptions& options, const BatchProgress& progress)
{
    BatchResult result;
    ColumnPositions columns;
    std::vector<std::size_t> carriedPositions;
    for (std::size_t i = 0; i < table.header.size(); ++i) {
        const std::optional<BatchColumn> column = batchColumnForHeader(table.header[i]);
        if (!column) {
            carriedPositions.push_back(i);
            const std::string name = trim(table.header[i]);
            result.carriedHeader.push_back(name.empty() ? "第" + std::to_string(i + 1) + "列" : name);
            continue;
        }
        if (columns[index(*column)]) {
            result.message = "列重复：" + batchColumnName(*column);
            result.carriedHeader.clear();
            return result;
        }
        columns[index(*column)] = i;
    }
    std::string missing;
    for (const BatchColumn required : {BatchColumn::length, BatchColumn::width, BatchColumn::height}) {
        if (!columns[index(required)])
            missing += (missing.empty() ? "" : "、") + batchColumnName(required);
    }
    if (!missing.empty()) {
        result.message = "缺少必需的列：" + missing;
        result.carriedHeader.clear();
        return result;
    }

    const std::size_t total = table.rows.size();
    result.rows.reserve(total);
    for (std::size_t i = 0; i < total; ++i) {
        if (progress && i > 0 && i % kProgressStep == 0 && !progress(i, total)) {
            result.cancelled = true;
            return result;
        }
        if (blankRow(table.rows[i]))
            continue;
        result.rows.push_back(
            calculateRow(table.rows[i], table.firstRowNumber + i, columns, carriedPositions, options));
    }
    if (progress)
        progress(total, total);
    return result;
}

std::optional<std::size_t> batchNoteColumn(const BatchResult& result)
{
    for (std::size_t i = 0; i < result.carriedHeader.size(); ++i) {
        const std::string header = toLowerAscii(trim(result.carriedHeader[i]));
        if (header == "备注" || header == "note")
            return i;
    }
    return std::nullopt;
}

SavedRecordInputs batchSavedRecordInputs(const BatchRow& row, const BatchOptions& options,
                                         const std::string& fileName, std::string note)
{
    SavedRecordInputs inputs;
    inputs.tab = kBoardTab;
    if (row.report) {
        inputs.request = row.report->request;
        inputs.ear = parseDecimal(row.report->request.ear).value_or(0);
        inputs.edge = parseDecimal(row.report->request.edge).value_or(0);
    }
    inputs.material = row.material;
    inputs.note = trim(note);
    inputs.importedFrom = fileName;
    inputs.customer = row.customer;
    inputs.saveToRecord = true;
    inputs.gradeQuote = row.gradeInputs;
    inputs.deckle = options.plant;
    return inputs;
}

std::vector<RecordValues> batchRecords(const BatchResult& result, const BatchOptions& options,
                                       const std::string& fileName, std::int64_t createdAt,
                                       const std::function<std::uint32_t()>& random)
{
    std::vector<RecordValues> records;
    std::set<std::uint32_t> used;
    const std::optional<std::size_t> noteColumn = batchNoteColumn(result);
    for (const BatchRow& row : result.rows) {
        if (!row.valid())
            continue;
        std::uint32_t number = random();
        while (!used.insert(number).second)
            number = random();
        const std::string note =
            noteColumn && *noteColumn < row.carried.size() ? row.carried[*noteColumn] : std::string();
        records.push_back(buildSavedRecord(batchSavedRecordInputs(row, options, fileName, note),
                                           row.report->outcome, createdAt, number));
    }
    return records;
}

Json batchRowJson(const BatchResult& result, const BatchRow& row)
{
    Json out = Json::object();
    out["row"] = row.row;
    out["customer"] = row.customer;
    out["material"] = row.material;
    if (row.report) {
        const Json members = calcReportJson(*row.report);
        for (const auto& [key, value] : members.items())
            out[key] = value;
    } else {
        static const Json blank = [] {
            Json members = calcReportJson(CalcReport{});
            for (auto& [key, value] : members.items())
                value = nullptr;
            return members;
        }();
        for (const auto& [key, value] : blank.items())
            out[key] = value;
        out["message"] = row.inputMessage ? Json(*row.inputMessage) : Json(nullptr);
    }
    for (std::size_t i = 0; i < result.carriedHeader.size() && i < row.carried.size(); ++i) {
        const std::string& header = result.carriedHeader[i];
        out[out.contains(header) ? "列:" + header : header] = row.carried[i];
    }
    return out;
}

BatchSheet batchSheet(const BatchResult& result)
{
    BatchSheet sheet;
    sheet.header = {"行号",         "客户",         "长(cm)",   "宽(cm)",   "高(cm)",         "单位",
                    "箱型",         "连做",         "材质",     "数量",     "单价(元/㎡)",    "展开长(cm)",
                    "裁切宽(cm)",   "面积(㎡)",     "金额(元)", "体积(m³)", "纸板克重(g/㎡)", "纸板价(元/㎡)",
                    "单箱重量(kg)", "订单重量(kg)", "门幅(mm)", "开数",     "修边(%)",        "提示"};
    sheet.totalColumns = {13, 14, 19};
    for (const std::string& header : result.carriedHeader)
        sheet.header.push_back(header);

    for (const BatchRow& row : result.rows) {
        std::vector<BatchCell> cells;
        cells.push_back(numberCell(static_cast<double>(row.row), 0));
        cells.push_back(textCell(row.customer));
        const CalcReport* report = row.report ? &*row.report : nullptr;
        // Results exist when the calculation took its inputs; a machine limit still shows them.
        const bool computed = report && !report->outcome.message;
        if (computed) {
            const CalcOutcome& outcome = report->outcome;
            cells.push_back(numberCell(outcome.input.length, 4));
            cells.push_back(numberCell(outcome.input.width, 4));
            cells.push_back(numberCell(outcome.input.height, 4));
            cells.push_back(textCell(std::string(unitName(report->request.unit))));
            const std::string style = trim(row.cells[index(BatchColumn::style)]);
            cells.push_back(textCell(style.empty() ? kDefaultStyleWord : style));
            cells.push_back(textCell(report->request.continuousCrease ? "是" : "否"));
            cells.push_back(textCell(row.material));
            cells.push_back(numberCell(outcome.quantity, 4));
            cells.push_back(numberCell(outcome.unitPrice, 4));
            cells.push_back(numberCell(outcome.metrics.expandSize, 4));
            cells.push_back(numberCell(outcome.metrics.cutSize, 4));
            cells.push_back(numberCell(outcome.metrics.area, 4));
            cells.push_back(moneyCell(outcome.metrics.total));
            cells.push_back(numberCell(outcome.metrics.volume, 4));
            const GradeQuote& grade = report->grade;
            const auto& figures = grade.figures;
            cells.push_back(
                optionalNumberCell(figures ? std::optional<double>(figures->grammage) : std::nullopt, 1));
            cells.push_back(optionalNumberCell(figures ? figures->boardPricePerM2 : std::nullopt, 4));
            cells.push_back(optionalNumberCell(grade.boxWeightKg, 4));
            cells.push_back(optionalNumberCell(grade.orderWeightKg, 3));
            const DeckleCandidate* best = report->fit ? report->fit->best() : nullptr;
            cells.push_back(best ? numberCell(best->deckleMm, 0) : BatchCell{});
            cells.push_back(best ? numberCell(best->outs, 0) : BatchCell{});
            cells.push_back(best ? numberCell(best->trimPercent, 1) : BatchCell{});
        } else {
            for (const BatchColumn column : {BatchColumn::length, BatchColumn::width, BatchColumn::height,
                                             BatchColumn::unit, BatchColumn::style, BatchColumn::crease,
                                             BatchColumn::grade, BatchColumn::quantity, BatchColumn::price})
                cells.push_back(textCell(row.cells[index(column)]));
            cells.resize(cells.size() + 12);
        }
        cells.push_back(textCell(row.message().value_or("")));
        for (const std::string& carried : row.carried)
            cells.push_back(textCell(carried));
        cells.resize(sheet.header.size());
        sheet.rows.push_back(std::move(cells));
    }
    return sheet;
}

std::string batchCsvContent(const BatchSheet& sheet, bool withHeader)
{
    std::string out = withHeader ? "\xEF\xBB\xBF" : "";
    const auto appendRow = [&](const auto& cells, const auto& textOf, const auto& isNumber) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += ',';
            out += isNumber(cells[i]) ? csvField(textOf(cells[i])) : csvTextField(textOf(cells[i]));
        }
        out += "\r\n";
    };
    if (withHeader) {
        appendRow(
            sheet.header, [](const std::string& h) -> const std::string& { return h; },
            [](const std::string&) { return false; });
    }
    for (const auto& row : sheet.rows) {
        appendRow(
            row, [](const BatchCell& c) -> const std::string& { return c.text; },
            [](const BatchCell& c) { return c.number.has_value(); });
    }
    return out;
}

std::size_t readDecimalCommas(BatchTable& table)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < table.header.size(); ++i) {
        const std::optional<BatchColumn> column = batchColumnForHeader(table.header[i]);
        if (column && (*column == BatchColumn::length || *column == BatchColumn::width ||
                       *column == BatchColumn::height || *column == BatchColumn::quantity ||
                       *column == BatchColumn::price))
            positions.push_back(i);
    }
    const auto digits = [](std::string_view text) {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::size_t changed = 0;
    for (std::vector<std::string>& row : table.rows) {
        for (const std::size_t position : positions) {
            if (position >= row.size())
                continue;
            const std::string_view text = trimView(row[position]);
            const std::size_t comma = text.find(',');
            if (comma == std::string_view::npos)
                continue;
            const std::string_view whole = text.substr(0, comma);
            const std::string_view fraction = text.substr(comma + 1);
            if (!digits(whole) || !digits(fraction) || fraction.size() == 3)
                continue;
            row[position] = std::string(whole) + "." + std::string(fraction);
            ++changed;
        }
    }
    return changed;
}

} // namespace welmora
