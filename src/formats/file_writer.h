#pragma once

#include "core/base/expected.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace welmora {

// The one way the program writes a document the user named (CSV, XLSX, PDF, PNG, DXF, SVG, the order
// images): the bytes go to a new file beside the target, are flushed to the disk (fsync), and only then is
// that file renamed over the target, so the target is either the whole new document or exactly what it was
// before — a full disk, a failed write or a crash leaves the old file whole.
//
// What it will not replace, each with its own reason: a folder, anything that is not a regular file (a
// device such as /dev/full, a pipe), a file without write permission (the read-only attribute on
// Windows; also when the system would let this process write it all the same, as root or an
// administrator). A symbolic link is followed and the file it points to is replaced, the link kept: the
// user chose that name for the file behind it (a document folder linked into a shared one), and replacing
// the link by a plain file would quietly cut that connection. The link's target is checked as above.
//
// A message is a short Chinese reason, without the file's name, for the caller to put after its own
// "无法写入文件 X：" ("文件是只读的，未替换"); the system's own reason ("No space left on device") where
// the system refused.
class FileWriter
{
public:
    // Checks the target and creates the file beside it; the reason when the target may not be written.
    // The file beside gets a fresh hidden name, or `part` where the caller must find its interrupted
    // writes again by name (the order images: "order_<id>.png.part").
    static Expected<FileWriter> open(const std::filesystem::path& target,
                                     const std::filesystem::path& part = {});

    // A writer of nothing: commit() refuses it.
    FileWriter() = default;
    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&& other) noexcept;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    // Removes the file beside the target unless commit() succeeded; the target stays as it was.
    ~FileWriter();

    // Adds bytes to the new file; false once a write failed (the reason is then commit()'s).
    bool append(std::string_view bytes);

    // For a library that writes a named file itself (libxlsxwriter): the new file's path. The writer's
    // own handle is closed first; commit() opens the file again to flush it.
    std::filesystem::path releasePath();

    // Flushes the new file to the disk and closes it, without the rename yet (a caller that first records
    // where the file goes); none when the bytes are on the disk. commit() does this itself when needed.
    std::optional<std::string> sync();

    // Flushes the new file to the disk, closes it and renames it over the target. None when the target now
    // holds the new bytes, otherwise the reason (the target then holds what it held before).
    std::optional<std::string> commit();

    // The file that commit() replaces: the target, or the file its symbolic link points to.
    const std::filesystem::path& destination() const { return m_destination; }

private:
    void closeHandle();

    std::filesystem::path m_destination;
    std::filesystem::path m_part;
    int m_handle = -1;
    std::optional<std::string> m_error;
    bool m_synced = false;
    bool m_done = false;
};

// The bytes as the whole content of `target`, through FileWriter; none when written, otherwise the reason.
std::optional<std::string> writeFileReplacing(const std::filesystem::path& target, std::string_view bytes);

} // namespace welmora
