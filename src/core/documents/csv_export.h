#pragma once

#include "core/base/local_time.h"
#include "core/documents/spreadsheet_table.h"
#include "core/records/record_item.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// One field of a CSV row: enclosed in double quotes, with quotes doubled, only when it holds a comma, a
// double quote, a line feed or a carriage return (a bare CR ends a row for most readers).
std::string csvField(std::string_view text);

// A text cell of a CSV row: csvField of the text, with an apostrophe put before a text that begins with
// "=", "+", "-", "@", a tab or a carriage return, so that a spreadsheet shows it as text instead of
// evaluating it as a formula (a customer named "=1+2" stays "=1+2" on screen); the same before such a
// character right after a CR or LF inside the text, for readers that split lines before they read quotes
// ("acme\r=1+1" → "\"acme\r'=1+1\""). Number cells go through csvField alone: "-5.00" is a number, not a
// formula.
std::string csvTextField(std::string_view text);

// The table of ticked records: the header row 日期, 客户, 纸箱尺寸, 材质, 数量, 纸板单价, 纸箱单价, 总价,
// then, when any of the records was saved with a board grade or a stack, the grade columns of
// gradeCsvHeader (core/records/record_grade.h); then 箱型 (the style's name with 连做/不连做), 展开尺寸 (the
// blank in the rows' unit), 面积 (m², four decimals) and 备注; then one row per record in the given order.
// Rows end with a line feed, except the last. The date, customer, size and material are text cells
// (csvTextField); the four others are number cells.
std::string recordsCsvText(const std::vector<RecordItem>& rows, const UtcOffset& offset);

// The same table for a spreadsheet file: the same columns and rows, the prices' and the total's headers
// with their units ("纸板单价(元/㎡)", "总价(元)", "面积(㎡)"), number cells holding the numbers their texts
// show, and 数量, 总价, 订单重量 and 面积 summed by the totals row.
SpreadsheetTable recordsSpreadsheet(const std::vector<RecordItem>& rows, const UtcOffset& offset);

// What the file holds: the byte-order mark, then the text, all UTF-8.
std::string recordsCsvFileContent(const std::vector<RecordItem>& rows, const UtcOffset& offset);

// "订单记录_" + the export time in milliseconds + ".csv".
std::string csvExportFileName(std::int64_t nowMillis);
// "订单记录_" + the export time in milliseconds + ".xlsx".
std::string xlsxExportFileName(std::int64_t nowMillis);

} // namespace welmora
