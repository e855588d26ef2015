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

QString askSaveFilePath(QWidget* parent, const QString& title, const QString& suggestedPath,
                        const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

} // namespace welmora
