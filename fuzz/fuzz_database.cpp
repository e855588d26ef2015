// The database open on a damaged file: the bytes of the input become "quendra.db" in a temporary
// folder, and the program opens it and lists its records. Every failure is a StorageError with a
// message, and an open that fails leaves the file exactly as it was.
#include "fuzz_input.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/draft_record_store.h"
#include "storage/order_record_store.h"
#include "storage/storage_error.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace welmora;
using welmora::fuzz::fail;

namespace {

// A folder of its own for the life of the process.
struct ScratchFolder
{
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "welmora-fuzz-db-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            fail("cannot create a temporary folder");
        path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class Step> void tryStep(Step step)
{
    try {
        step();
    } catch (const StorageError& e) {
        if (std::string(e.what()).empty())
            fail("storage error without a message");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.path;
    const std::filesystem::path file = folder / AppDatabase::kFileName;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(folder / (std::string(AppDatabase::kFileName) + suffix));
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    try {
        AppDatabase database(file);
        try {
            (void)database.db();
        } catch (const DatabaseOpenError& e) {
            if (std::string(e.what()).empty())
                fail("open error without a message");
            if (readAll(file) != bytes)
                fail("a failed open changed the file");
            return 0;
        }
        tryStep([&] { (void)CalcRecordStore(database).list(300); });
        tryStep([&] { (void)DraftRecordStore(database).list(); });
        tryStep([&] { (void)OrderRecordStore(database).list(); });
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    }
    return 0;
}
