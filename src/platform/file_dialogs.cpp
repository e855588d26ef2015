#include "file_dialogs.h"

#include "standard_folders.h"

#include <QFileDialog>
#include <QPointer>

namespace welmora {

OpenFileDialog openFileDialog(QWidget* parent, const QString& title, const QString& filter)
{
    return [guard = QPointer<QWidget>(parent), title, filter] {
        return QFileDialog::getOpenFileName(guard, title, StandardFolders::documentsDir(), filter);
    };
}

} // namespace welmora
