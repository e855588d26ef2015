#include "core/documents/batch_spreadsheet.h"

namespace welmora {

SpreadsheetTable batchSpreadsheet(const BatchResult& result)
{
    BatchSheet sheet = batchSheet(result);
    SpreadsheetTable table;
    table.header = std::move(sheet.header);
    table.totalColumns = std::move(sheet.totalColumns);
    table.rows.reserve(sheet.rows.size());
    for (std::vector<BatchCell>& cells : sheet.rows) {
        std::vector<SpreadsheetCell>& row = table.rows.emplace_back();
        row.reserve(cells.size());
        for (BatchCell& cell : cells)
            row.push_back({std::move(cell.text), cell.number});
    }
    return table;
}

} // namespace welmora
