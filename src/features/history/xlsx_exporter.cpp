#include "xlsx_exporter.h"

#include "core/csv_export.h"
#include "formats/xlsx_table.h"
#include "platform/file_dialogs.h"
#include "platform/standard_folders.h"

#include <QPointer>
#include <QWidget>
#include <exception>
#include <filesystem>

namespace welmora {

XlsxExporter::XlsxExporter(SaveDialog dialog, Clock clock, UtcOffset offset)
    : m_dialog(std::move(dialog)), m_clock(std::move(clock)), m_offset(std::move(offset))
{}

XlsxExporter::Result XlsxExporter::exportRows(const std::vector<RecordItem>& rows) const
{
    Result result;
    if (rows.empty()) {
        result.kind = Result::Kind::NothingTicked;
        return result;
    }
    try {
        const QString name = QString::fromStdString(xlsxExportFileName(m_clock()));
        const QString chosen = m_dialog(StandardFolders::join(StandardFolders::documentsDir(), name));
        if (chosen.isEmpty()) {
            result.kind = Result::Kind::Cancelled;
            return result;
        }
        const std::filesystem::path file(chosen.toStdU16String());
        if (const auto error = writeXlsxTable(file, recordsSpreadsheet(rows, m_offset), "订单记录")) {
            result.error = QString::fromStdString(*error);
            return result;
        }
        result.kind = Result::Kind::Saved;
        result.path = chosen;
    } catch (const std::exception& error) {
        result.kind = Result::Kind::Failed;
        result.error = QString::fromStdString(error.what());
    }
    return result;
}

XlsxExporter::SaveDialog XlsxExporter::fileDialog(QWidget* parent)
{
    return [guard = QPointer<QWidget>(parent)](const QString& suggestedPath) {
        return askSaveFilePath(guard, QStringLiteral("导出Excel"), suggestedPath,
                               QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
    };
}

} // namespace welmora
