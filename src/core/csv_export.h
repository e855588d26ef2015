#pragma once

#include "local_time.h"
#include "record_item.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// One field of a CSV row: enclosed in double quotes, with quotes doubled, only when it holds a comma, a
// double quote or a line feed.
std::string csvField(std::string_view text);

// The table of ticked records: the header row 日期, 客户, 纸箱尺寸, 材质, 数量, 纸板单价, 纸箱单价, 总价,
// then one row per record in the given order. Rows end with a line feed, except the last.
std::string recordsCsvText(const std::vector<RecordItem>& rows, const UtcOffset& offset);

// What the file holds: the byte-order mark, then the text, all UTF-8.
std::string recordsCsvFileContent(const std::vector<RecordItem>& rows, const UtcOffset& offset);

// "订单记录_" + the export time in milliseconds + ".csv".
std::string csvExportFileName(std::int64_t nowMillis);

} // namespace welmora
