#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace welmora {

// The bytes as the whole content of the file at `path`, through the program's one file writer
// (formats/file_writer.h): written beside it, flushed to the disk and renamed over it, so a failure leaves
// the old file whole. None when every byte was written, otherwise the reason ("No space left on device",
// "文件是只读的，未替换…"), so the caller can tell the user what did not happen.
std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace welmora
