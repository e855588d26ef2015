#pragma once

#include <optional>
#include <string>

namespace SQLite {
class Database;
}

namespace welmora {

// Brings an open database file to the current schema: the version step (create or upgrade) and the
// open-time repair of leftovers from older versions, both in one exclusive transaction, so that either
// both succeed or the file stays byte for byte as it was. On every open that may write, the file first
// passes SQLite's quick check; a damaged file is refused untouched. The plan is re-read after taking the
// write lock, so two processes that open the same file at the same moment end with one correct schema. Errors
// are SQLite::Exception (SchemaRefusal for a file this program must not write) and leave the file as it was.
class SchemaMigrator
{
public:
    // A file that migrate() will not write into: not this program's database, or damaged.
    class SchemaRefusal;

    // What the refusal of a damaged file says; the storage and command-line messages carry it.
    static constexpr const char* kDamagedMessage = "数据库文件已损坏（完整性检查未通过）";

    static void migrate(SQLite::Database& db);

    // SQLite's quick check of the whole file: nothing when it passes, otherwise its first finding
    // ("*** in database main *** …"). Reads only.
    static std::optional<std::string> damage(SQLite::Database& db);

    // Why the file is not this program's database, or nothing when it is (or is empty): a file with
    // tables of its own and no calc_records belongs to another program. With knownVersionsOnly a
    // user_version this program does not know (negative, or newer than the current schema) is refused too.
    static std::optional<std::string> foreignReason(SQLite::Database& db, bool knownVersionsOnly);

private:
    // Both run inside migrate()'s transaction.
    static void runVersionStep(SQLite::Database& db);
    static void runRepair(SQLite::Database& db);
};

} // namespace welmora
