#pragma once

#include "core/base/local_time.h"
#include "core/documents/preview_detail_table.h"
#include "core/records/record_values.h"
#include "core/units/length_unit.h"

#include <string>
#include <string_view>

namespace welmora {

// The history's twin of the calculator's detail table, built from a stored record: the same seven rows
// and four columns, but every value comes from the record, the date is the record's, the blank is in
// halves exactly when the record's crease is not continuous, and the style word is read from the
// stored box-type title. A record saved with a board grade or a stack gets the rows of gradeDetailRows
// (core/records/record_grade.h) after its own.

// "全包", "半包", "天地盖" or "有底无盖" when the title contains it, otherwise "普通".
std::string recordStyleWord(std::string_view boxType);

// "平包箱型-" + ("普通压线" for "普通", else the word) + "-" + ("连做" or "不连做").
std::string recordBoxTypeText(std::string_view styleWord, bool continuousCrease);

// `unit` is the history's display unit; `date` the record's local creation date. Beside the blank stands
// its area ("计价面积" when the record was priced by the plant's width), and after the note the price per
// m² and the total the record was saved with.
PreviewDetailTable buildRecordDetailTable(const RecordValues& record, LengthUnit unit,
                                          const LocalDateTime& date);

} // namespace welmora
