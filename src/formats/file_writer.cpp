#include "formats/file_writer.h"

#include "core/base/system_error_text.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace welmora {

namespace fs = std::filesystem;

namespace {

std::string utf8(const fs::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

std::string systemReason(int error)
{
    return systemErrorText(std::error_code(error, std::generic_category()));
}

// Where the bytes finally go: a symbolic link is followed to the file it names (a chain of them too).
Expected<fs::path> followLinks(fs::path path)
{
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        const auto status = fs::symlink_status(path, error);
        if (error || !fs::is_symlink(status))
            return path;
        const fs::path link = fs::read_symlink(path, error);
        if (error)
            return Expected<fs::path>::failure(systemErrorText(error));
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return Expected<fs::path>::failure("符号链接层数过多，未写入");
}

// Why the file at `destination` may not be replaced, or none.
std::optional<std::string> refusal(const fs::path& destination)
{
    std::error_code error;
    const auto status = fs::status(destination, error);
    if (fs::exists(status)) {
        if (fs::is_directory(status))
            return "这是一个文件夹，不能写成文件";
        if (!fs::is_regular_file(status))
            return "这不是普通文件（设备、管道等），未写入";
        using fs::perms;
        const bool writeBit =
            (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) !=
            perms::none;
#ifdef _WIN32
        const bool writable = writeBit;
#else
        const bool writable = writeBit && ::access(destination.c_str(), W_OK) == 0;
#endif
        if (!writable)
            return "文件是只读的，未替换（请去掉只读属性，或另选文件名）";
    }
    const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
    if (!fs::is_directory(folder, error))
        return "文件夹不存在";
    return std::nullopt;
}

fs::path partName(const fs::path& destination)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string name =
        "." + utf8(destination.filename()) + ".part-" + std::to_string(random() % 1000000000);
    // Built from UTF-8 as char8_t: a std::string would be read in the ANSI code page on Windows.
    return destination.parent_path() / fs::path(std::u8string(name.begin(), name.end()));
}

int openNew(const fs::path& part)
{
#ifdef _WIN32
    return ::_wopen(part.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

int openExisting(const fs::path& part)
{
#ifdef _WIN32
    return ::_wopen(part.c_str(), _O_RDWR | _O_BINARY);
#else
    return ::open(part.c_str(), O_RDWR | O_CLOEXEC);
#endif
}

bool writeAll(int handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        const unsigned int chunk = static_cast<unsigned int>(std::min<std::size_t>(bytes.size(), 1u << 20));
#ifdef _WIN32
        const int written = ::_write(handle, bytes.data(), chunk);
#else
        const ssize_t written = ::write(handle, bytes.data(), chunk);
#endif
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool syncAndClose(int handle)
{
#ifdef _WIN32
    const bool synced = ::_commit(handle) == 0;
    const int savedErrno = errno;
    const bool closed = ::_close(handle) == 0;
#else
    const bool synced = ::fsync(handle) == 0;
    const int savedErrno = errno;
    const bool closed = ::close(handle) == 0;
#endif
    if (!synced)
        errno = savedErrno;
    return synced && closed;
}

// The rename itself reaches the disk with the folder's entry (POSIX); Windows' rename is durable already.
void syncFolder([[maybe_unused]] const fs::path& destination)
{
#ifndef _WIN32
    const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
    const int handle = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
#endif
}

std::string folderReason(int error)
{
    if (error == EACCES || error == EPERM)
        return "文件夹不可写入（没有写入权限），未写入";
    if (error == EROFS)
        return "文件所在的磁盘是只读的，未写入";
    return systemReason(error);
}

} // namespace

Expected<FileWriter> FileWriter::open(const fs::path& target, const fs::path& part)
{
    const Expected<fs::path> destination = followLinks(target);
    if (!destination)
        return Expected<FileWriter>::failure(destination.error());
    if (const auto reason = refusal(*destination))
        return Expected<FileWriter>::failure(*reason);
    FileWriter writer;
    writer.m_destination = *destination;
    for (int attempt = 0; attempt < 16; ++attempt) {
        writer.m_part = part.empty() ? partName(*destination) : part;
        writer.m_handle = openNew(writer.m_part);
        if (writer.m_handle >= 0 || errno != EEXIST || !part.empty())
            break;
    }
    if (writer.m_handle < 0) {
        const int error = errno;
        writer.m_part.clear();
        return Expected<FileWriter>::failure(folderReason(error));
    }
    // The new file keeps the permissions of the one it replaces (a file only its owner may read stays so).
    std::error_code error;
    const auto status = fs::status(*destination, error);
    if (!error && fs::is_regular_file(status))
        fs::permissions(writer.m_part, status.permissions(), fs::perm_options::replace, error);
    return writer;
}

FileWriter::FileWriter(FileWriter&& other) noexcept
    : m_destination(std::move(other.m_destination)), m_part(std::move(other.m_part)),
      m_handle(std::exchange(other.m_handle, -1)), m_error(std::move(other.m_error)),
      m_synced(other.m_synced), m_done(std::exchange(other.m_done, true))
{
    other.m_part.clear();
}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept
{
    FileWriter moved(std::move(other));
    std::swap(m_destination, moved.m_destination);
    std::swap(m_part, moved.m_part);
    std::swap(m_handle, moved.m_handle);
    std::swap(m_error, moved.m_error);
    std::swap(m_synced, moved.m_synced);
    std::swap(m_done, moved.m_done);
    return *this;
}

FileWriter::~FileWriter()
{
    closeHandle();
    if (!m_done && !m_part.empty()) {
        std::error_code ignored;
        fs::remove(m_part, ignored);
    }
}

void FileWriter::closeHandle()
{
    if (m_handle < 0)
        return;
#ifdef _WIN32
    ::_close(m_handle);
#else
    ::close(m_handle);
#endif
    m_handle = -1;
}

bool FileWriter::append(std::string_view bytes)
{
    if (m_error)
        return false;
    if (m_handle < 0 || m_synced) {
        m_error = "文件已关闭";
        return false;
    }
    if (!writeAll(m_handle, bytes)) {
        m_error = systemReason(errno);
        return false;
    }
    return true;
}

fs::path FileWriter::releasePath()
{
    closeHandle();
    return m_part;
}

std::optional<std::string> FileWriter::sync()
{
    if (m_done || m_part.empty())
        return "文件已写完";
    if (m_error)
        return m_error;
    if (m_synced)
        return std::nullopt;
    if (m_handle < 0)
        m_handle = openExisting(m_part);
    if (m_handle < 0)
        return m_error = systemReason(errno);
    const int handle = std::exchange(m_handle, -1);
    if (!syncAndClose(handle))
        return m_error = systemReason(errno);
    m_synced = true;
    return std::nullopt;
}

std::optional<std::string> FileWriter::commit()
{
    if (const auto error = sync())
        return error;
    std::error_code error;
    fs::rename(m_part, m_destination, error);
    if (error)
        return m_error = systemErrorText(error);
    m_done = true;
    syncFolder(m_destination);
    return std::nullopt;
}

std::optional<std::string> writeFileReplacing(const fs::path& target, std::string_view bytes)
{
    Expected<FileWriter> writer = FileWriter::open(target);
    if (!writer)
        return writer.error();
    writer.value().append(bytes);
    return writer.value().commit();
}

} // namespace welmora
