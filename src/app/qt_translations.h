#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace welmora {

// Qt's own Chinese texts (file dialogs, message-box and dialog buttons, the context menus of text
// fields), from the qt_zh_CN catalogue: first a "translations" folder beside the program (how the
// Windows build ships them), then Qt's translations path (Debian's qt6-translations-l10n).
struct QtTranslations
{
    // The folders searched, in order.
    static QStringList searchFolders();
    // Installs the catalogue on the application; returns the folder it came from, empty when none had it
    // (the program then keeps Qt's English texts and says so on the console).
    static QString install(QCoreApplication& app);
};

} // namespace welmora
