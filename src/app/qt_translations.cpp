/*
 * Tries one folder after another for Qt's Chinese catalogue and installs the first that loads, so
 * a copy beside the program wins over Qt's own.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace welmora {

QStringList QtTranslations::searchFolders()
{
    QStringList folders;
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!appDir.isEmpty())
        folders << QDir(appDir).filePath(QStringLiteral("translations"));
    folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return folders;
}

QString QtTranslations::install(QCoreApplication& app)
{
    // qt_zh_CN is the meta catalogue: it pulls in qtbase_zh_CN and the other modules' files beside it.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    for (const QString& folder : searchFolders()) {
        // The application is the parent because installTranslator does not take ownership; a
        // translator that loads nothing is deleted at once instead of staying until exit.
        auto* translator = new QTranslator(&app);
        if (translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return folder;
        }
        delete translator;
    }
    qWarning("[启动] 未找到 Qt 的中文翻译（qt_zh_CN.qm），标准对话框将显示英文");
    return {};
}

} // namespace welmora
