#include "dieline_export.h"

#include "formats/dieline_pdf_api.h"
#include "platform/file_write.h"
#include "platform/program_module.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

namespace welmora {

namespace {

struct FilterFormat
{
    const char* filter;
    DielineFormat format;
};

constexpr FilterFormat kFilters[] = {
    {"DXF (*.dxf)", DielineFormat::dxf},
    {"DXF 2000 (*.dxf)", DielineFormat::dxf2000},
    {"SVG (*.svg)", DielineFormat::svg},
    {"PDF (*.pdf)", DielineFormat::pdf},
};

QByteArray bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The PDF is written by the dieline PDF module, which brings PoDoFo into the process at the first PDF
// only; it writes into a folder of its own here, and the bytes are read back.
Expected<QByteArray> dielinePdfBytes(const Dieline& dieline)
{
    QString reason;
    const auto write = reinterpret_cast<WelmoraWriteDielinePdf>(ProgramModule::resolve(
        QStringLiteral(WELMORA_DIELINE_PDF_MODULE_FILE), kWelmoraWriteDielinePdf, &reason));
    if (!write)
        return Expected<QByteArray>::failure("无法生成 PDF：" + reason.toStdString());
    const QTemporaryDir folder;
    if (!folder.isValid())
        return Expected<QByteArray>::failure("无法生成 PDF：" + folder.errorString().toStdString());
    const QString path = folder.filePath(QStringLiteral("dieline.pdf"));
    char message[1024] = {};
    if (write(dielineToJson(dieline).dump().c_str(), path.toUtf8().constData(), message, sizeof message) != 0)
        return Expected<QByteArray>::failure(message);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Expected<QByteArray>::failure("无法生成 PDF：" + file.errorString().toStdString());
    return file.readAll();
}

} // namespace

Expected<QByteArray> dielineFileBytes(const Dieline& dieline, DielineFormat format)
{
    switch (format) {
    case DielineFormat::dxf:
        return bytes(dielineDxfR12(dieline));
    case DielineFormat::dxf2000:
        return bytes(dielineDxf2000(dieline));
    case DielineFormat::svg:
        return bytes(dielineSvg(dieline));
    case DielineFormat::pdf:
        return dielinePdfBytes(dieline);
    }
    return Expected<QByteArray>::failure("未知的刀线图格式");
}

std::optional<QString> writeDielineFile(const Dieline& dieline, DielineFormat format, const QString& path)
{
    const auto content = dielineFileBytes(dieline, format);
    if (!content)
        return QString::fromStdString(content.error());
    return writeWholeFile(path, *content);
}

QStringList dielineFileFilters()
{
    QStringList filters;
    for (const FilterFormat& f : kFilters)
        filters.append(QString::fromLatin1(f.filter));
    return filters;
}

std::optional<DielineFormat> dielineFormatForFilter(const QString& filter)
{
    for (const FilterFormat& f : kFilters) {
        if (filter == QLatin1String(f.filter))
            return f.format;
    }
    return std::nullopt;
}

QString suggestedDielineFileName(const Dieline& dieline, DielineFormat format)
{
    QString name = QStringLiteral("刀线图_") + QString::fromStdString(dieline.title);
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        name.replace(bad, QLatin1Char('-'));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name + QLatin1Char('.') + QString::fromStdString(dielineExtension(format));
}

std::optional<UserMessage> exportDielineWithDialog(QWidget* parent, const Dieline& dieline,
                                                   const QString& folder)
{
    QString filter = dielineFileFilters().front();
    const QString suggested = QDir(folder).filePath(suggestedDielineFileName(dieline, DielineFormat::dxf));
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("导出刀线图"), suggested,
                                                dielineFileFilters().join(QStringLiteral(";;")), &filter);
    if (path.isEmpty())
        return std::nullopt;
    const DielineFormat format = dielineFormatForFilter(filter).value_or(DielineFormat::dxf);
    const QString extension = QLatin1Char('.') + QString::fromStdString(dielineExtension(format));
    if (!path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    if (const auto error = writeDielineFile(dieline, format, path))
        return UserMessage{Severity::Info, ("导出失败：" + *error).toStdString()};
    return UserMessage{Severity::Success, ("导出成功：" + path).toStdString()};
}

} // namespace welmora
