#pragma once

#include "core/base/user_message.h"
#include "core/records/uploaded_file.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

namespace welmora {

class AppDatabase;
class FormulaWorkspace;
class SettingsStore;

// The calculation's attachments: picked files are copied into the documents folder's "uploads",
// remembered in the settings, and written into the latest history record. The list itself lives in the
// workspace, which the calculation reads.
class FormulaAttachments : public QObject
{
    Q_OBJECT

public:
    // The chosen files' paths; empty when the user cancels.
    using Picker = std::function<QStringList(QWidget* parent)>;
    // Asks the platform to open the file; false when nothing could open it.
    using Opener = std::function<bool(const QUrl& url)>;
    using Clock = std::function<qint64()>;

    FormulaAttachments(FormulaWorkspace& workspace, SettingsStore& settings, AppDatabase& database,
                       QObject* parent = nullptr);

    void setPicker(Picker picker) { m_picker = std::move(picker); }
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Start-up: the stored list, or the single image of earlier releases converted to the list.
    void restore();
    void pickAndSaveFiles(QWidget* parent = nullptr);
    void remove(const QString& path);
    void openFilePath(const QString& path);

    void persistUploadedFilesSetting();
    void attachUploadedFilesToLatestRecord(const std::vector<UploadedFile>& files);

    static QString uploadsFolder();

signals:
    void toastRequested(const welmora::UserMessage& message);

private:
    void clearUploadedFilesOnDraftChanged();

    FormulaWorkspace& m_workspace;
    SettingsStore& m_settings;
    AppDatabase& m_database;
    Picker m_picker;
    Opener m_opener;
    Clock m_clock;
    bool m_clearing = false;
};

} // namespace welmora
