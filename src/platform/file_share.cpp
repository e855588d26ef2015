#include "file_share.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#ifdef Q_OS_WIN
#include "windows_share.h"
#endif

#ifdef WELMORA_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#endif

namespace welmora {

namespace {

QString openFolder(const QString& folder)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return {};
    return QStringLiteral("无法打开文件夹 %1").arg(QDir::toNativeSeparators(folder));
}

} // namespace

QString shareFileWithDesktop(const QString& path, QWidget* window)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("文件不存在");

#ifdef Q_OS_WIN
    void* owner = window ? reinterpret_cast<void*>(window->window()->winId()) : nullptr;
    if (shareFileOnWindows(owner, QDir::toNativeSeparators(info.absoluteFilePath()).toStdWString()))
        return {};
    return openFolder(info.absolutePath());
#else
    Q_UNUSED(window);
#ifdef WELMORA_HAVE_QTDBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                           "org.freedesktop.FileManager1", "ShowItems");
        call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
        // The file manager may have to start first; the answer comes later, and without a file manager
        // on the bus the folder opens instead.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
        const QString folder = info.absolutePath();
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
            if (watcher->isError())
                openFolder(folder);
            watcher->deleteLater();
        });
        return {};
    }
#endif
    return openFolder(info.absolutePath());
#endif
}

} // namespace welmora
