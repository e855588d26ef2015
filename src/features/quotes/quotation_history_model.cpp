#include "quotation_history_model.h"

#include "core/sales/quotation.h"
#include "drawing/quotation_document.h"
#include "quotation_model.h"
#include "storage/storage_error.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace welmora {

namespace {

// A PDF the viewer can open: the file is there, readable and starts as a PDF does.
bool pdfReadable(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(5) == "%PDF-";
}

} // namespace

QuotationHistoryModel::QuotationHistoryModel(AppDatabase& database, QString dataFolder, UtcOffset offset,
                                             QObject* parent)
    : QObject(parent), m_database(database), m_dataFolder(std::move(dataFolder)), m_offset(std::move(offset)),
      m_open([](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{}

std::optional<UserMessage> QuotationHistoryModel::reload()
{
    m_entries.clear();
    std::optional<UserMessage> failed;
    try {
        for (QuotationRecord& record : QuotationStore(m_database).list()) {
            Entry entry{std::move(record), {}, {}, false};
            entry.date = QString::fromStdString(formatDateMinute(entry.record.createdAt, m_offset));
            entry.total = QString::fromStdString(formatFen(entry.record.totalFen));
            entry.fileMissing = !pdfReadable(QString::fromStdString(entry.record.pdfPath));
            m_entries.push_back(std::move(entry));
        }
    } catch (const StorageError& e) {
        failed = UserMessage{Severity::Error, std::string(kOperationFailedPrefix) + e.what()};
    }
    emit changed();
    return failed;
}

UserMessage QuotationHistoryModel::open(std::size_t index) const
{
    if (index >= m_entries.size())
        return {Severity::Info, "请先选择一张报价单"};
    const Entry& entry = m_entries[index];
    const QString path = QString::fromStdString(entry.record.pdfPath);
    if (!pdfReadable(path))
        return {Severity::Warning, fileMissingText().toStdString()};
    if (!m_open(path))
        return {Severity::Warning, "没有可以打开 PDF 的程序"};
    return {Severity::Info, "已打开 " + entry.record.number};
}

UserMessage QuotationHistoryModel::reExport(std::size_t index, const QString& path)
{
    if (index >= m_entries.size())
        return {Severity::Info, "请先选择一张报价单"};
    const Entry& entry = m_entries[index];
    const Json sheet = Json::parse(entry.record.sheetJson, nullptr, false);
    if (!sheet.is_object())
        return {Severity::Error, "报价单内容已损坏，无法重新导出"};
    const Quotation quotation = quotationFromJson(sheet);
    const SheetDocument document =
        quotationDocument(quotation, loadLogo(QString::fromStdString(quotation.company.logoPath)));
    if (const QString error = writeSheetPdf(document, path); !error.isEmpty())
        return {Severity::Error, "导出失败：" + error.toStdString()};
    if (entry.fileMissing) {
        // The history's own copy is written again, so that "打开" works from now on.
        const QString copy = QDir(quotationFolder(m_dataFolder))
                                 .filePath(QString::fromStdString(entry.record.number) + ".pdf");
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (writeSheetPdf(document, copy).isEmpty()) {
            try {
                QuotationStore(m_database).setPdfPath(entry.record.number, copy.toStdString());
            } catch (const StorageError&) {
                // The export itself succeeded; the list keeps saying the copy is missing.
            }
        }
        reload();
    }
    return {Severity::Success, "已导出 PDF：" + path.toStdString()};
}

UserMessage QuotationHistoryModel::remove(std::size_t index)
{
    if (index >= m_entries.size())
        return {Severity::Info, "请先选择一张报价单"};
    const QuotationRecord record = m_entries[index].record;
    try {
        QuotationStore(m_database).remove(record.number);
    } catch (const StorageError& e) {
        return {Severity::Error, std::string(kOperationFailedPrefix) + e.what()};
    }
    // Only the program's own copy goes with it; an exported file belongs to the user.
    const QString pdf = QFileInfo(QString::fromStdString(record.pdfPath)).absoluteFilePath();
    const QString own = QFileInfo(quotationFolder(m_dataFolder)).absoluteFilePath() + QLatin1Char('/');
    if (!record.pdfPath.empty() && pdf.startsWith(own))
        QFile::remove(pdf);
    reload();
    return {Severity::Info, "已删除报价单 " + record.number};
}

} // namespace welmora
