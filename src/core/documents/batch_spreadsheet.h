#pragma once

#include "core/documents/spreadsheet_table.h"
#include "core/sales/batch.h"

namespace welmora {

// A batch result as a workbook's table: batchSheet's header, rows and total columns (面积, 金额, 订单重量)
// as they are, so that the .xlsx and the .csv of one result hold the same cells.
SpreadsheetTable batchSpreadsheet(const BatchResult& result);

} // namespace welmora
