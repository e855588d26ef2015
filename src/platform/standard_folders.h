#pragma once

#include <QString>

namespace welmora {

// The three folders the program writes to. Setting the environment variable WELMORA_DATA_ROOT moves all
// three under that root ("appdata", "documents", "temp"), so tests, benchmarks and demo runs never touch a
// real user's files. Folders are created on first request.
class StandardFolders
{
public:
    static constexpr const char* kRootVariable = "WELMORA_DATA_ROOT";

    // Per-user application data folder (the database and program-owned files live here); on POSIX
    // readable by the user only (0700).
    static QString appDataDir();
    // The user's documents folder (exports, uploads, order sheet images).
    static QString documentsDir();
    // The temporary folder (shared and previewed files).
    static QString tempDir();

    // Joins a folder and a file name with the platform's separator.
    static QString join(const QString& folder, const QString& name);
};

} // namespace welmora
