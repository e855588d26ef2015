#pragma once

namespace SQLite {
class Database;
}

namespace welmora {

// Brings an open database file to the current schema: the version step (create or upgrade, in one
// exclusive transaction) and then the open-time repair of leftovers from older versions. Every step
// re-reads the file after taking the write lock, so two processes that open the same file at the same
// moment end with one correct schema. Errors are SQLite::Exception and leave the file as it was.
class SchemaMigrator
{
public:
    static void migrate(SQLite::Database& db);

    static void runVersionStep(SQLite::Database& db);
    static void runRepair(SQLite::Database& db);
};

} // namespace welmora
