#pragma once

#include <stdexcept>
#include <string>

namespace welmora {

// Every failure of the storage layer reaches the caller as one of these; the calling screen puts the
// message after its own prefix ("保存失败：" …), so messages are short and name what went wrong.
class StorageError : public std::runtime_error
{
public:
    explicit StorageError(const std::string& message) : std::runtime_error(message) {}
};

// The database file could not be opened or brought to the current schema.
class DatabaseOpenError : public StorageError
{
public:
    using StorageError::StorageError;
};

// A statement failed (locked file, full disk, damaged file …).
class DatabaseError : public StorageError
{
public:
    using StorageError::StorageError;
};

// Another process holds the database's lock longer than the program waits for it (a moment, so the window
// never freezes). Nothing was written; the same action succeeds once the other program lets go.
class DatabaseBusyError : public DatabaseError
{
public:
    static constexpr const char* kMessage = "数据库正被其他程序占用，请稍后重试";
    DatabaseBusyError() : DatabaseError(kMessage) {}
};

// The database file is marked read-only (the read-only attribute on Windows, no write permission
// elsewhere) or lies where nothing can be written: nothing was written, what the file holds stays readable.
class DatabaseReadOnlyError : public DatabaseError
{
public:
    static constexpr const char* kMessage =
        "数据库文件是只读的，无法写入（请去掉文件的只读属性，或把它复制到可以写入的文件夹）";
    // The file may be written but its folder not: SQLite keeps its journal beside the file.
    static constexpr const char* kFolderMessage =
        "数据库所在的文件夹是只读的，无法写入（写入时要在数据库旁建立日志文件；请给文件夹写入权限，或把数据库"
        "复制到可以写入的文件夹）";
    using DatabaseError::DatabaseError;
};

// A stored row does not have the shape its record needs.
class RecordFormatError : public StorageError
{
public:
    using StorageError::StorageError;
};

// A caller asked to write a column the table does not have, or a value the column cannot hold.
class InvalidColumnError : public StorageError
{
public:
    using StorageError::StorageError;
};

// The preferences store could not be read or written, or holds a value of another kind.
class PreferencesError : public StorageError
{
public:
    using StorageError::StorageError;
};

} // namespace welmora
