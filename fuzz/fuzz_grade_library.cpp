// The grade library: the texts of its forms (paper, flute, layers, material share) and its rows as a
// database file holds them, any of which a damaged or hand-edited file may have changed. The form texts
// give a value or a message; the rows are read (papers, flutes, grades, the grades for the calculator)
// with every fault a StorageError with a message.
#include "core/board/grade_library_input.h"
#include "fuzz_input.h"
#include "storage/app_database.h"
#include "storage/grade_library_store.h"
#include "storage/storage_error.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <unistd.h>

using namespace welmora;
using welmora::fuzz::fail;
using welmora::fuzz::FuzzInput;

namespace {

struct ScratchFolder
{
    ScratchFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "welmora-fuzz-grades-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            fail("cannot create a temporary folder");
        path = pattern;
        // A file with the starter library, copied afresh for every input.
        AppDatabase database(path / "pristine.db");
        (void)GradeLibraryStore(database).grades();
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

template <class Value> void checkText(const Expected<Value>& read)
{
    if (!read && read.error().empty())
        fail("a refusal without a message");
}

void readForms(FuzzInput& input)
{
    PaperTexts paper{std::string(input.text()), std::string(input.text()), std::string(input.text()),
                     std::string(input.text())};
    checkText(readPaperTexts(paper));
    FluteTexts flute{std::string(input.text()), std::string(input.text()), std::string(input.text())};
    checkText(readFluteTexts(flute));
    checkText(readMaterialShare(input.text()));
    const std::vector<NamedPaper> papers{{1, "K250"}, {2, "瓦楞140"}, {3, "B180"}};
    const std::string layers(input.rest());
    const Expected<std::vector<LayerChoice>> choice = readLayerText(layers, papers);
    checkText(choice);
    if (choice) {
        const Expected<std::vector<LayerChoice>> again = readLayerText(layerText(*choice, papers), papers);
        if (!again || again->size() != choice->size())
            fail("layers do not read back from their own text");
    }
}

void bindFuzzValue(SQLite::Statement& statement, int index, FuzzInput& input)
{
    switch (input.byte() % 4) {
    case 0:
        statement.bind(index);
        break;
    case 1: {
        std::int64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << 8 | input.byte());
        statement.bind(index, static_cast<std::int64_t>(v));
        break;
    }
    case 2: {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | input.byte();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        statement.bind(index, std::isnan(d) ? 0.0 : d);
        break;
    }
    default:
        statement.bind(index, std::string(input.text()));
    }
}

void readRows(FuzzInput& input, const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / AppDatabase::kFileName;
    std::filesystem::copy_file(folder / "pristine.db", file,
                               std::filesystem::copy_options::overwrite_existing);
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        const char* tables[] = {GradeLibraryStore::kPaperTable, GradeLibraryStore::kFluteTable,
                                GradeLibraryStore::kGradeTable, GradeLibraryStore::kLayerTable};
        // Up to 16 changes: a table, a column of it, a row, a value (or the row deleted).
        for (int change = 0; change < 16 && !input.empty(); ++change) {
            const std::string table = tables[input.byte() % 4];
            std::vector<std::string> columns;
            SQLite::Statement info(db, "PRAGMA table_info(" + table + ")");
            while (info.executeStep())
                columns.push_back(info.getColumn(1).getString());
            if (columns.empty())
                continue;
            const std::string column = columns[input.byte() % columns.size()];
            const int row = input.byte() % 16 + 1;
            const std::uint8_t what = input.byte();
            try {
                if (what % 8 == 0) {
                    db.exec("DELETE FROM " + table + " WHERE rowid = " + std::to_string(row));
                } else {
                    SQLite::Statement update(db, "UPDATE " + table + " SET \"" + column +
                                                     "\" = ? WHERE rowid = ?");
                    bindFuzzValue(update, 1, input);
                    update.bind(2, row);
                    update.exec();
                }
            } catch (const SQLite::Exception&) {
                // A change the schema refuses (a constraint) is simply not made.
            }
        }
    }
    AppDatabase database(file);
    const GradeLibraryStore store(database);
    const auto tryStep = [](auto step) {
        try {
            step();
        } catch (const StorageError& e) {
            if (std::string(e.what()).empty())
                fail("storage error without a message");
        }
    };
    tryStep([&] { (void)store.papers(); });
    tryStep([&] { (void)store.flutes(); });
    tryStep([&] { (void)store.fluteTable(); });
    tryStep([&] { (void)store.grades(); });
    tryStep([&] { (void)store.boardGrades(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    FuzzInput input(data, size);
    try {
        if (input.byte() % 2 == 0)
            readForms(input);
        else
            readRows(input, scratch.path);
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    }
    return 0;
}
