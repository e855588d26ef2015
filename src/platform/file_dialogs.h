#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace welmora {

// The platform's dialog for choosing a file to read: returns the chosen path, or an empty text when the
// user cancelled. Screens keep it as a parameter, so that tests answer it without a blocking window.
using OpenFileDialog = std::function<QString()>;

// The system's open dialog over `parent` with the title and the file types (a Qt name filter such as
// "表格文件 (*.csv *.txt)"), starting in the documents folder.
OpenFileDialog openFileDialog(QWidget* parent, const QString& title, const QString& filter);

// The system's save dialog over `parent`, opened on `suggestedPath` with the file types and the suffix a
// typed name without one gets; blocks until the user answers. Returns the chosen path, or an empty text
// when the user cancelled.
QString askSaveFilePath(QWidget* parent, const QString& title, const QString& suggestedPath,
                        const QString& filter, const QString& defaultSuffix);

} // namespace welmora
