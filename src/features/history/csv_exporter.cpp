#include "csv_exporter.h"

#include "core/documents/csv_export.h"
#include "platform/file_dialogs.h"
#include "platform/file_write.h"
#include "platform/standard_folders.h"

#include <QFile>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>

namespace welmora {

namespace {} // namespace

QString CsvExporter::Result::message() const
{
    switch (kind) {
    case Kind::NothingTicked:
        return QStringLiteral("请先勾选要导出的记录");
    case Kind::Cancelled:
        return {};
    case Kind::Saved:
        return QStringLiteral("表格导出成功：") + path;
    case Kind::Failed:
        break;
    }
    return QStringLiteral("导出失败：") + error;
}

CsvExporter::CsvExporter(SaveDialog dialog, Clock clock, UtcOffset offset)
    : m_dialog(std::move(dialog)), m_clock(std::move(clock)), m_offset(std::move(offset))
{}

CsvExporter::Result CsvExporter::exportRows(const std::vector<RecordItem>& rows) const
{
    Result result;
    if (rows.empty()) {
        result.kind = Result::Kind::NothingTicked;
        return result;
    }
    try {
        const std::string content = recordsCsvFileContent(rows, m_offset);
        const QByteArray bytes(content.data(), static_cast<qsizetype>(content.size()));
        const QString name = QString::fromStdString(csvExportFileName(m_clock()));

        const QString tempPath = StandardFolders::join(StandardFolders::tempDir(), name);
        if (const auto error = writeWholeFile(tempPath, bytes)) {
            result.error = *error;
            return result;
        }
        result.tempPath = tempPath;

        const QString chosen = m_dialog(StandardFolders::join(StandardFolders::documentsDir(), name));
        if (chosen.isEmpty()) {
            result.kind = Result::Kind::Cancelled;
            return result;
        }
        if (const auto error = writeWholeFile(chosen, bytes)) {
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

CsvExporter::SaveDialog CsvExporter::fileDialog(QWidget* parent)
{
    return [guard = QPointer<QWidget>(parent)](const QString& suggestedPath) {
        return askSaveFilePath(guard, QStringLiteral("导出表格"), suggestedPath,
                               QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv"));
    };
}

} // namespace welmora
