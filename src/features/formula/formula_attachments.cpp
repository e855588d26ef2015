#include "formula_attachments.h"

#include "core/base/text_utils.h"
#include "formula_workspace.h"
#include "platform/standard_folders.h"
#include "storage/calc_record_store.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <exception>

namespace welmora {

namespace {

QStringList nativePicker(QWidget* parent)
{
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("上传图片或文件"),
                                         StandardFolders::documentsDir(), QStringLiteral("所有文件 (*)"));
}

} // namespace

FormulaAttachments::FormulaAttachments(FormulaWorkspace& workspace, SettingsStore& settings,
                                       AppDatabase& database, QObject* parent)
    : QObject(parent), m_workspace(workspace), m_settings(settings), m_database(database),
      m_picker(nativePicker), m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    connect(&m_workspace, &FormulaWorkspace::attachmentsCleared, this,
            &FormulaAttachments::clearUploadedFilesOnDraftChanged);
}

QString FormulaAttachments::uploadsFolder()
{
    return QDir(StandardFolders::documentsDir()).filePath("uploads");
}

void FormulaAttachments::restore()
{
    try {
        const std::optional<Json> stored = m_settings.getJson(settings_keys::kUploadedFiles);
        if (stored && stored->is_object() && stored->contains("items") && (*stored)["items"].is_array()) {
            std::vector<UploadedFile> files;
            for (const Json& item : (*stored)["items"])
                if (std::optional<UploadedFile> file = tryUploadedFileFromJson(item))
                    files.push_back(*file);
            m_workspace.setUploadedFiles(std::move(files));
            return;
        }
        const std::optional<Json> legacy = m_settings.getJson(settings_keys::kUploadedPreviewImage);
        if (legacy && legacy->is_object()) {
            const Json path = legacy->value("path", Json());
            const std::string trimmed = path.is_string() ? trim(path.get<std::string>()) : std::string();
            if (!trimmed.empty()) {
                const std::string name = QFileInfo(QString::fromStdString(trimmed)).fileName().toStdString();
                m_workspace.setUploadedFiles({makeUploadedFile(trimmed, name.empty() ? trimmed : name)});
                persistUploadedFilesSetting();
            }
        }
    } catch (const std::exception&) {
        // Damaged settings leave the page without attachments; the user can attach again.
    }
}

void FormulaAttachments::pickAndSaveFiles(QWidget* parent)
{
    try {
        const QStringList picked = m_picker ? m_picker(parent) : QStringList();
        if (picked.isEmpty())
            return;
        const QString folder = uploadsFolder();
        if (!QDir().mkpath(folder))
            throw std::runtime_error("无法创建文件夹 " + folder.toStdString());
        const qint64 t = m_clock();
        std::vector<UploadedFile> list = m_workspace.uploadedFiles();
        for (int i = 0; i < picked.size(); ++i) {
            const QString source = picked[i];
            // The platform's own rules give the name, so a picked name can never carry a folder into the
            // copy's path; the copy's name is built only from the time, the position and a plain extension.
            const QString name = QFileInfo(source).fileName().trimmed();
            const QString target =
                QDir(folder).filePath(QString::fromStdString(uploadCopyName(t, i, name.toStdString())));
            QFile file(source);
            if (!file.copy(target))
                throw std::runtime_error(
                    QStringLiteral("%1：%2").arg(name, file.errorString()).toStdString());
            list.push_back(makeUploadedFile(target.toStdString(), name.toStdString()));
        }
        m_workspace.setUploadedFiles(list);
        persistUploadedFilesSetting();
        attachUploadedFilesToLatestRecord(m_workspace.uploadedFiles());
    } catch (const std::exception& error) {
        emit toastRequested({Severity::Info, "上传失败：" + std::string(error.what())});
    }
}

void FormulaAttachments::persistUploadedFilesSetting()
{
    std::vector<UploadedFile> items;
    for (const UploadedFile& file : m_workspace.uploadedFiles())
        if (!trim(file.path).empty())
            items.push_back(file);
    const qint64 now = m_clock();
    m_settings.setJson(settings_keys::kUploadedFiles,
                       Json{{"items", uploadedFilesToJson(items)}, {"updatedAt", now}});
    m_settings.setJson(settings_keys::kUploadedPreviewImage,
                       Json{{"path", firstImagePath(items)}, {"updatedAt", now}});
}

void FormulaAttachments::attachUploadedFilesToLatestRecord(const std::vector<UploadedFile>& files)
{
    const CalcRecordStore store(m_database);
    const std::vector<CalcRecord> latest = store.list(1);
    if (latest.empty())
        return;
    Json payload = Json::object();
    const std::optional<std::string>& text = latest.front().payloadJson;
    if (text && !text->empty()) {
        const Json decoded = Json::parse(*text, nullptr, false);
        if (!decoded.is_discarded() && decoded.is_object())
            payload = decoded;
    }
    payload["uploadedFiles"] = uploadedFilesToJson(files);
    SqlRow values;
    values.set("payload_json", sqlText(payload.dump()));
    values.set("uploaded_image_path", sqlText(firstImagePath(files)));
    store.updateById(latest.front().id, values);
}

void FormulaAttachments::remove(const QString& path)
{
    std::vector<UploadedFile> list;
    for (const UploadedFile& file : m_workspace.uploadedFiles())
        if (QString::fromStdString(file.path) != path)
            list.push_back(file);
    if (QFileInfo::exists(path))
        QFile::remove(path);
    try {
        m_workspace.setUploadedFiles(list);
        persistUploadedFilesSetting();
        attachUploadedFilesToLatestRecord(m_workspace.uploadedFiles());
    } catch (const std::exception& error) {
        emit toastRequested({Severity::Info, kOperationFailedPrefix + std::string(error.what())});
    }
}

void FormulaAttachments::clearUploadedFilesOnDraftChanged()
{
    // The workspace has emptied its list already; the history record keeps what it was saved with.
    if (m_clearing)
        return;
    m_clearing = true;
    try {
        persistUploadedFilesSetting();
    } catch (const std::exception&) {
        // The next pick or restart writes the list again.
    }
    m_clearing = false;
}

void FormulaAttachments::openFilePath(const QString& rawPath)
{
    const QString path = rawPath.trimmed();
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        emit toastRequested({Severity::Warning, "文件不存在"});
        return;
    }
    emit toastRequested({Severity::Info, "正在调用其他应用打开文件"});
    if (!m_opener || !m_opener(QUrl::fromLocalFile(path)))
        emit toastRequested({Severity::Warning, "打开失败：未找到可打开该文件的应用"});
}

} // namespace welmora
