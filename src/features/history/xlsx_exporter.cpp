#include "xlsx_exporter.h"

#include "core/documents/csv_export.h"
#include "core/documents/spreadsheet_table.h"
#include "formats/xlsx_api.h"
#include "platform/file_dialogs.h"
#include "platform/program_module.h"
#include "platform/standard_folders.h"

#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>

namespace welmora {

namespace {

// The workbook is written by the Excel module, which brings libxlsxwriter into the process at the first
// export only. Gives the message for the user when it cannot be written.
std::optional<QString> writeWorkbook(const QString& path, const SpreadsheetTable& table,
                                     const char* sheetName)
{
    QString reason;
    const auto write = reinterpret_cast<WelmoraWriteXlsx>(
        ProgramModule::resolve(QStringLiteral(WELMORA_XLSX_MODULE_FILE), kWelmoraWriteXlsx, &reason));
    if (!write)
        return QStringLiteral("无法导出Excel：") + reason;
    char message[1024] = {};
    if (write(spreadsheetToJson(table).dump().c_str(), sheetName, path.toUtf8().constData(), message,
              sizeof message) != 0)
        return QString::fromUtf8(message);
    return std::nullopt;
}

} // namespace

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
        if (const auto error = writeWorkbook(chosen, recordsSpreadsheet(rows, m_offset), "订单记录")) {
            result.error = *error;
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
