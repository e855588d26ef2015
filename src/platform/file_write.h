#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace welmora {

// Writes the bytes as the whole content of the file at `path` (created or truncated), flushes them and
// closes the file. None when every byte was written, otherwise the system's reason ("No space left on
// device" …), so the caller can tell the user what did not happen.
std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace welmora
