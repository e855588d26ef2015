#pragma once

#include "core/board/board_grade.h"
#include "core/board/flute_table.h"
#include "core/board/grade_quote.h"
#include "core/box/calc_report.h"
#include "core/corrugator/deckle_fit.h"
#include "core/records/record_values.h"
#include "core/records/saved_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// The batch quote: a customer's list of boxes, one row per box, each calculated exactly as the
// calculator and `welmora calc` calculate one box (runCalcReport), with the grade's price and weight
// and the best corrugator width. A row that cannot be calculated keeps its message and never stops the
// others.

// The columns the batch reads. Headers are matched by their Chinese names (客户, 长, 宽, 高, 单位, 箱型,
// 连做, 材质, 数量, 单价) or English names (customer, length, width, height, unit, style, crease, grade,
// quantity, price; any letter case), blanks around them ignored, in any order. Every other column is
// carried through untouched.
enum class BatchColumn
{
    customer,
    length,
    width,
    height,
    unit,
    style,
    crease,
    grade,
    quantity,
    price,
};
inline constexpr std::size_t kBatchColumnCount = 10;

// "长", "数量" …: the column's Chinese header.
std::string batchColumnName(BatchColumn column);
// The column a header names, or none for a column to carry through.
std::optional<BatchColumn> batchColumnForHeader(std::string_view header);

// A table as read from a file: the first row is the header, the others are the boxes. Rows may be
// shorter or longer than the header; missing cells read as blank.
struct BatchTable
{
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    // The number a spreadsheet shows for rows[0]: 2 under the header; more for a later part of a file
    // that is read and calculated a part at a time.
    std::size_t firstRowNumber = 2;
    // The separator the file used (',' for a table that did not come from a CSV file).
    char separator = ',';
};

// The board grades a row's 材质 may name, with the flutes they are computed with.
struct BatchGradeLibrary
{
    std::vector<BoardGrade> grades;
    FluteTable flutes = FluteTable::defaults();
};

// What every row is calculated with beyond its own cells: the calculator's defaults for the rest.
struct BatchOptions
{
    // With a library, a row's 材质 names a grade of it (the calculator's 材质 picker): its figures are
    // quoted and its board price is the row's price when the row has none; a name the library does not
    // have is the row's message. Without one, 材质 is the record's material text only.
    std::optional<BatchGradeLibrary> library;
    // With a library: a name it does not have stays the record's material text instead of being the
    // row's message (the program's import, where 材质 is often a supplier's own wording).
    bool unknownGradeIsMaterial = false;
    DeckleSettings plant = defaultDeckleSettings();
};

// One row's outcome.
struct BatchRow
{
    // The row's number as a spreadsheet shows it: the header is row 1, the first box row 2.
    std::size_t row = 0;
    std::string customer;
    // The 材质 cell, trimmed.
    std::string material;
    // The cells of the known columns as given (blank for a column the table does not have), by
    // BatchColumn.
    std::array<std::string, kBatchColumnCount> cells;
    // The cells of the carried columns, in the order of BatchResult::carriedHeader.
    std::vector<std::string> carried;
    // A cell the batch cannot read before calculating (unit, style, crease, or a grade the library does
    // not have); the row then has no report.
    std::optional<std::string> inputMessage;
    // The calculation as `welmora calc` reports it.
    std::optional<CalcReport> report;
    // The grade and the flutes the row was quoted with (what its saved record keeps).
    GradeQuoteInputs gradeInputs;

    // The message for the user: the input message, else the calculation's message, else its machine
    // limit message; none for a row whose results may be stored.
    std::optional<std::string> message() const;
    // Calculated and accepted: the row may be saved as a record.
    bool valid() const { return !message().has_value(); }
};

struct BatchResult
{
    // A fault of the table as a whole (a required column missing, a column named twice); no rows then.
    std::optional<std::string> message;
    // The headers of the carried columns, in the file's order (a blank header reads "第N列").
    std::vector<std::string> carriedHeader;
    std::vector<BatchRow> rows;
    // Stopped by the progress callback before every row was calculated; rows holds those done.
    bool cancelled = false;

    std::size_t validCount() const;
};

// Told how many rows are done of how many, every so many rows and at the end; returns false to stop.
using BatchProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Calculates every row of the table. Entirely blank rows are skipped (their numbers are kept by the
// others). Defaults for a blank cell, as the calculator's: 单位 cm, 箱型 普通, 连做 yes, 数量 100, 单价 the
// grade's board price or 1; the joint flap and edge of the 纸板公式 tab, spare 0, the default machine
// limits. Lengths, quantity and price are read by core::calculate as the calculator reads typed texts,
// so a cell that is not a number gives its message ("请输入数字：长").
BatchResult runBatch(const BatchTable& table, const BatchOptions& options,
                     const BatchProgress& progress = {});

// A list saved where the comma is the decimal sign (its separator is then a semicolon): the cells of 长,
// 宽, 高, 数量 and 单价 that hold digits, one comma and one, two or four or more digits ("1,5", "12,75")
// are read with a decimal point ("1.5"). Three digits after the comma ("1,500") stay a thousands
// separator, as in a comma file. Returns how many cells were read so, for the user to be told.
std::size_t readDecimalCommas(BatchTable& table);

// What a valid row stores, as "计算" stores a calculation of the 纸板公式 tab: the row's customer and
// material, the row's 备注 (or note) column as the user's note, the file's name as where it came from
// (the payload's "importedFrom"), the grade it was quoted with and the plant's widths.
SavedRecordInputs batchSavedRecordInputs(const BatchRow& row, const BatchOptions& options,
                                         const std::string& fileName, std::string note = {});
// The position among the carried columns of the user's notes (备注 or note, any letter case), or none.
std::optional<std::size_t> batchNoteColumn(const BatchResult& result);

// The records of every valid row, in row order, built by buildSavedRecord with one creation time and
// each its own random number (drawn from `random`, never the same twice in one batch, so no record
// replaces another).
std::vector<RecordValues> batchRecords(const BatchResult& result, const BatchOptions& options,
                                       const std::string& fileName, std::int64_t createdAt,
                                       const std::function<std::uint32_t()>& random);

// The object `welmora batch` prints for a row: "row", "customer", "material", the members of
// calcReportJson (for a row with an input message: that message in "message", the other members null),
// then the carried columns by their headers (a header that a member already uses gets "列:" before it).
Json batchRowJson(const BatchResult& result, const BatchRow& row);

// The result as a table of cells, for the CSV and spreadsheet files: the header (units in it) and one
// row per box. A cell holds a number or a text; a number cell's text is what a CSV file shows.
struct BatchCell
{
    std::string text;
    std::optional<double> number;
};
struct BatchSheet
{
    std::vector<std::string> header;
    std::vector<std::vector<BatchCell>> rows;
    // The columns that are amounts to total (面积, 金额, 订单重量), by position in the header.
    std::vector<std::size_t> totalColumns;
};
// Columns: 行号, 客户, 长(cm), 宽(cm), 高(cm), 单位, 箱型, 连做, 材质, 数量, 单价(元/㎡), 展开长(cm),
// 裁切宽(cm), 面积(㎡), 金额(元), 体积(m³), 纸板克重(g/㎡), 纸板价(元/㎡), 单箱重量(kg), 订单重量(kg),
// 门幅(mm), 开数, 修边(%), 提示, then the carried columns. A row that was calculated shows its sizes in cm
// and its style as the word it was given; a row the calculation refused keeps the texts it was given
// and its result cells are blank (a row beyond the machine limits keeps its results).
BatchSheet batchSheet(const BatchResult& result);

// The sheet as CSV text for a spreadsheet: byte-order mark, comma separated, text cells guarded against
// formulas (csvTextField), number cells as numbers, rows ending in CR LF.
// Without the header: the rows alone, for a file that is written a part at a time.
std::string batchCsvContent(const BatchSheet& sheet, bool withHeader = true);

} // namespace welmora
