#include "core/documents/spreadsheet_table.h"

#include <cmath>

namespace welmora {

Json spreadsheetToJson(const SpreadsheetTable& table)
{
    Json rows = Json::array();
    for (const std::vector<SpreadsheetCell>& cells : table.rows) {
        Json row = Json::array();
        for (const SpreadsheetCell& cell : cells)
            row.push_back(cell.number && std::isfinite(*cell.number) ? Json::array({cell.text, *cell.number})
                                                                     : Json(cell.text));
        rows.push_back(std::move(row));
    }
    return Json{{"header", table.header}, {"rows", std::move(rows)}, {"totalColumns", table.totalColumns}};
}

Expected<SpreadsheetTable> spreadsheetFromJson(const Json& json)
{
    const auto refused = [](const std::string& what) {
        return Expected<SpreadsheetTable>::failure("表格数据无法读取：" + what);
    };
    if (!json.is_object() || !json.contains("header") || !json["header"].is_array() ||
        !json.contains("rows") || !json["rows"].is_array() || !json.contains("totalColumns") ||
        !json["totalColumns"].is_array())
        return refused("缺少 header、rows 或 totalColumns");
    SpreadsheetTable table;
    for (const Json& title : json["header"]) {
        if (!title.is_string())
            return refused("表头不是文字");
        table.header.push_back(title.get<std::string>());
    }
    for (const Json& column : json["totalColumns"]) {
        if (!column.is_number_unsigned())
            return refused("合计列不是列号");
        table.totalColumns.push_back(column.get<std::size_t>());
    }
    for (const Json& row : json["rows"]) {
        if (!row.is_array())
            return refused("行不是数组");
        std::vector<SpreadsheetCell>& cells = table.rows.emplace_back();
        for (const Json& cell : row) {
            if (cell.is_string())
                cells.push_back({cell.get<std::string>(), std::nullopt});
            else if (cell.is_array() && cell.size() == 2 && cell[0].is_string() && cell[1].is_number())
                cells.push_back({cell[0].get<std::string>(), cell[1].get<double>()});
            else
                return refused("单元格既不是文字也不是数字");
        }
    }
    return table;
}

} // namespace welmora
