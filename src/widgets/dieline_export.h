#pragma once

#include "core/base/user_message.h"
#include "core/box/dieline.h"
#include "formats/dieline_files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace welmora {

// "导出刀线图": the file in the format chosen in the save dialog (DXF, DXF 2000, SVG, PDF).

// The bytes of the file, or why there are none.
Expected<QByteArray> dielineFileBytes(const Dieline& dieline, DielineFormat format);

// Writes the whole file or nothing (a temporary file renamed over the target); the reason on failure.
std::optional<QString> writeDielineFile(const Dieline& dieline, DielineFormat format, const QString& path);

// The save dialog's filters in order, and the format a filter stands for.
QStringList dielineFileFilters();
std::optional<DielineFormat> dielineFormatForFilter(const QString& filter);

// The name the dialog proposes: "刀线图_<title>.<ext>", the title's "×2" kept, characters that file
// systems refuse replaced.
QString suggestedDielineFileName(const Dieline& dieline, DielineFormat format);

// Asks for the file in a save dialog under `parent`, starting in `folder`, and writes it; the message for
// the toast, none when the dialog was cancelled.
std::optional<UserMessage> exportDielineWithDialog(QWidget* parent, const Dieline& dieline,
                                                   const QString& folder);

} // namespace welmora
