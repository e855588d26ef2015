#pragma once

#include "csv_exporter.h"

namespace welmora {

// "导出Excel": writes the ticked records as an Excel workbook, the same columns and rows as the CSV table
// (core/documents/csv_export.h recordsSpreadsheet) with number cells, units in the headers and a totals row,
// to the file the user chooses in the save dialog. The outcome and its toast are the CSV export's.
class XlsxExporter
{
public:
    using SaveDialog = CsvExporter::SaveDialog;
    using Clock = CsvExporter::Clock;
    using Result = CsvExporter::Result;

    XlsxExporter(SaveDialog dialog, Clock clock, UtcOffset offset);

    Result exportRows(const std::vector<RecordItem>& rows) const;

    // The platform's save dialog with the one file type "Excel 工作簿" (*.xlsx).
    static SaveDialog fileDialog(QWidget* parent);

private:
    SaveDialog m_dialog;
    Clock m_clock;
    UtcOffset m_offset;
};

} // namespace welmora
