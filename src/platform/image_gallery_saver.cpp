#include "image_gallery_saver.h"

#include "file_dialogs.h"
#include "file_write.h"
#include "standard_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>
#include <exception>

namespace welmora {

namespace {

QString picturesFolder()
{
    // Test and demo runs keep their files under their own root.
    if (!qEnvironmentVariableIsEmpty(StandardFolders::kRootVariable))
        return StandardFolders::documentsDir();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? StandardFolders::documentsDir() : pictures;
}

} // namespace

ImageSaveDialog imageSaveDialog(QWidget* parent)
{
    return [guard = QPointer<QWidget>(parent)](const QString& suggestedName, const QString& extension) {
        const QString suggested = QDir(picturesFolder()).filePath(suggestedName);
        return askSaveFilePath(guard, QStringLiteral("保存到相册"), suggested,
                               QStringLiteral("images (*.%1)").arg(extension), extension);
    };
}

QString imageExtension(const QString& imagePath)
{
    const qsizetype dot = imagePath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("png");
    return imagePath.mid(dot + 1).toLower();
}

GallerySaveResult saveImageToGallery(const QString& imagePath, const ImageSaveDialog& dialog,
                                     const MillisClock& clock)
{
    try {
        if (imagePath.isEmpty() || !QFileInfo(imagePath).isFile())
            return GallerySaveResult::Failed;
        const std::int64_t now = clock ? clock() : QDateTime::currentMSecsSinceEpoch();
        const QString chosen =
            dialog ? dialog(QStringLiteral("tolvek_%1").arg(now), imageExtension(imagePath)) : QString();
        if (chosen.isEmpty())
            return GallerySaveResult::Cancelled;
        QFile source(imagePath);
        if (!source.open(QIODevice::ReadOnly))
            return GallerySaveResult::Failed;
        const QByteArray bytes = source.readAll();
        if (source.error() != QFileDevice::NoError)
            return GallerySaveResult::Failed;
        source.close();
        // Through the one file writer: a failed copy never leaves a half-written file or destroys one that
        // was there (even when the user picked the image itself).
        return writeWholeFile(chosen, bytes) ? GallerySaveResult::Failed : GallerySaveResult::Saved;
    } catch (const std::exception&) {
        return GallerySaveResult::Failed;
    } catch (...) {
        return GallerySaveResult::Failed;
    }
}

} // namespace welmora
