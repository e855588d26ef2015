// A second program on the same database file, for the Windows tests:
//   database_worker insert FILE PREFIX COUNT   opens the file through AppDatabase (creating or upgrading
//                                              it) and saves COUNT records "PREFIX-0" …, one by one
//   database_worker hold FILE                  holds the file's write lock, prints "locked" and keeps it
//                                              until its standard input ends
// The file name arrives through the UTF-16 command line.
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "support/sample_record.h"

#include <SQLiteCpp/Database.h>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <string>
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

int main()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3)
        return 2;
    _setmode(_fileno(stdout), _O_BINARY);
    const std::wstring mode = argv[1];
    const std::filesystem::path file(argv[2]);
    try {
        if (mode == L"insert" && argc == 5) {
            const std::filesystem::path prefix(argv[3]);
            const int count = std::stoi(std::wstring(argv[4]));
            welmora::AppDatabase database(file);
            const welmora::CalcRecordStore store(database);
            for (int i = 0; i < count; ++i) {
                const auto id =
                    prefix.u8string() + u8"-" + std::filesystem::path(std::to_wstring(i)).u8string();
                welmora::CalcRecord record =
                    welmora::support::sampleCalcRecord(std::string(id.begin(), id.end()), 1000 + i);
                record.customer = "华强,包装";
                store.insert(record);
            }
            return 0;
        }
        if (mode == L"hold" && argc == 3) {
            SQLite::Database db(file, SQLite::OPEN_READWRITE);
            db.exec("BEGIN EXCLUSIVE");
            std::fputs("locked\n", stdout);
            std::fflush(stdout);
            char buffer[64];
            DWORD n = 0;
            while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, nullptr) && n > 0) {
            }
            db.exec("ROLLBACK");
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
