#include "standard_folders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace welmora {

namespace {

QString rootOverride()
{
    return qEnvironmentVariable(StandardFolders::kRootVariable);
}

QString ensure(const QString& path)
{
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

// The program's own data folder holds the database and the settings: on POSIX only the user may enter it.
QString ensurePrivate(const QString& path)
{
    const QString folder = ensure(path);
#ifndef Q_OS_WIN
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                      QFile::WriteUser | QFile::ExeUser);
#endif
    return folder;
}

} // namespace

QString StandardFolders::appDataDir()
{
    const QString root = rootOverride();
    if (!root.isEmpty())
        return ensurePrivate(QDir(root).filePath("appdata"));
    // GenericDataLocation + our own folder name keeps the path independent of QCoreApplication's names,
    // which child windows and tools set differently.
    return ensurePrivate(
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("Welmora"));
}

QString StandardFolders::documentsDir()
{
    const QString root = rootOverride();
    if (!root.isEmpty())
        return ensure(QDir(root).filePath("documents"));
    return ensure(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString StandardFolders::tempDir()
{
    const QString root = rootOverride();
    if (!root.isEmpty())
        return ensure(QDir(root).filePath("temp"));
    return ensure(QDir::tempPath());
}

QString StandardFolders::join(const QString& folder, const QString& name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

} // namespace welmora
