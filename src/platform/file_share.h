#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace welmora {

// Hands a file that the program has written over to the desktop, so the user can send it on. Returns
// the empty text when the desktop took it, otherwise a message for the user. Screens keep the hand-off
// as a replaceable function so that tests never open real windows.
using FileHandOff = std::function<QString(const QString& path, QWidget* window)>;

// Windows: the shell's share command for the file, or Explorer with the file selected when the share
// command is missing. Elsewhere: the file manager with the file selected over D-Bus
// (org.freedesktop.FileManager1) where the desktop offers it, otherwise the containing folder.
QString shareFileWithDesktop(const QString& path, QWidget* window);

} // namespace welmora
