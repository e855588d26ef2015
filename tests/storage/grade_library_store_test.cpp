// The grade library on a real database file: the starter library of a first start, prices that reach
// every grade, refusals that save nothing, and an older file that gains the library and keeps the rest.
#include "core/board/box_strength.h"
#include "core/board/starter_grade_library.h"
#include "core/documents/record_detail_table.h"
#include "core/records/record_grade.h"
#include "core/records/saved_record.h"
#include "core/units/decimal.h"
#include "core/units/units.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/database_schema.h"
#include "storage/grade_library_store.h"
#include "storage_test_support.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace welmora {
namespace {

using testing::TempDir;

// The file read by the sqlite3 program, so what is checked is what is on disk.
std::string sqlite3Cli(const std::filesystem::path& file, const std::string& sql)
{
    const std::string command = "sqlite3 -batch '" + file.string() + "' \"" + sql + "\" 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string price(const BoardGrade& grade, const FluteTable& flutes)
{
    const auto figures = computeBoardFigures(grade, flutes);
    return figures.ok() && figures->boardPricePerM2 ? formatFixed(*figures->boardPricePerM2, 4)
                                                    : figures.error();
}

class GradeLibraryStoreTest : public ::testing::Test
{
protected:
    std::filesystem::path file() const { return m_temp.file(); }
    std::int64_t paperId(const std::string& name) const
    {
        for (const LibraryPaper& p : m_store.papers()) {
            if (p.paper.name == name)
                return p.id;
        }
        ADD_FAILURE() << "no paper " << name;
        return 0;
    }
    std::map<std::string, std::string> prices() const
    {
        std::map<std::string, std::string> byName;
        const FluteTable flutes = m_store.fluteTable();
        for (const BoardGrade& grade : m_store.boardGrades())
            byName[grade.name] = price(grade, flutes);
        return byName;
    }

    support::TempDatabase m_temp;
    GradeLibraryStore m_store{m_temp.database()};
};

TEST_F(GradeLibraryStoreTest, FirstUseShipsTheStarterLibraryAsExamples)
{
    const StarterGradeLibrary& starter = starterGradeLibrary();
    const auto papers = m_store.papers();
    ASSERT_EQ(papers.size(), starter.papers.size());
    for (std::size_t i = 0; i < papers.size(); ++i) {
        EXPECT_EQ(papers[i].paper, starter.papers[i]);
        EXPECT_TRUE(papers[i].example) << papers[i].paper.name;
    }
    std::vector<std::string> names;
    for (const LibraryPaper& p : papers)
        names.push_back(p.paper.name);
    const std::vector<std::string> expected = {"K250",    "A175",    "B125",    "\"7\"200", "C127",
                                               "瓦楞105", "瓦楞115", "瓦楞140", "瓦楞150",  "瓦楞180"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(m_store.fluteTable(), FluteTable::defaults());
    for (const LibraryFlute& f : m_store.flutes())
        EXPECT_TRUE(f.example);

    // Every starter grade is a whole grade with a price, and reads back as it was written.
    const auto grades = m_store.boardGrades();
    ASSERT_EQ(grades.size(), starter.grades.size());
    for (std::size_t i = 0; i < grades.size(); ++i) {
        EXPECT_EQ(grades[i], starter.grades[i]);
        EXPECT_TRUE(m_store.grades()[i].example);
    }
    EXPECT_EQ(prices().at("K=A 三层C"), "4.0946"); // (250×5200 + 140×3000×1.45 + 175×4300)/10⁶ ÷ 0.65
    // On disk, as another program reads it.
    EXPECT_EQ(
        sqlite3Cli(file(), "SELECT name, grammage, price_per_ton, example FROM grade_papers WHERE id = 1;"),
        "K250|250.0|5200.0|1\n");
    EXPECT_EQ(sqlite3Cli(file(),
                         "SELECT g.name, group_concat(p.name || coalesce(l.flute, ''), '/') FROM grades g "
                         "JOIN grade_layers l ON l.grade_id = g.id JOIN grade_papers p ON p.id = l.paper_id "
                         "WHERE g.id = 4 GROUP BY g.id ORDER BY l.position;"),
              "K=K 五层BC|K250/瓦楞150B/瓦楞105/瓦楞150C/K250\n");
}

TEST_F(GradeLibraryStoreTest, APaperPriceReachesEveryGradeThatUsesIt)
{
    const auto before = prices();
    const std::int64_t k250 = paperId("K250");
    m_store.updatePaper(k250, {"K250", 250, 6500, 420});

    // K250 is the face of "K=A 三层C" and both outer layers of "K=K 五层BC": 250 g × 1300 ¥/t more
    // is 0.325 ¥/m² of paper, 0.5 ¥/m² of board, per layer.
    const auto after = prices();
    const auto raised = [&](const std::string& grade, double by) {
        return formatFixed(*parseDecimal(before.at(grade)) + by, 4);
    };
    EXPECT_EQ(after.at("K=A 三层C"), raised("K=A 三层C", 0.5));
    EXPECT_EQ(after.at("K=K 五层BC"), raised("K=K 五层BC", 1.0));
    EXPECT_EQ(after.at("A=B 三层B"), before.at("A=B 三层B"));
    EXPECT_EQ(after.at("B=C 三层E"), before.at("B=C 三层E"));

    // Saving confirms the paper: it is no longer an example; the others still are.
    for (const LibraryPaper& p : m_store.papers()) {
        EXPECT_EQ(p.example, p.id != k250) << p.paper.name;
        if (p.id == k250) {
            EXPECT_EQ(p.paper, (Paper{"K250", 250, 6500, 420}));
        }
    }
    // A flute's take-up reaches the grades too: B=C uses E.
    m_store.saveFlute({"E", 1.40, 1.5});
    EXPECT_NE(prices().at("B=C 三层E"), before.at("B=C 三层E"));
    EXPECT_EQ(prices().at("A=B 三层B"), before.at("A=B 三层B"));
}

TEST_F(GradeLibraryStoreTest, ASavedRecordKeepsItsGradeWhenAPaperPriceChanges)
{
    // A 60 × 40 × 30 box quoted with the library's "K=A 三层C" and stored as "计算" stores it.
    SavedRecordInputs inputs;
    inputs.request.length = "60";
    inputs.request.width = "40";
    inputs.request.height = "30";
    inputs.request.ear = "4";
    inputs.request.edge = "0.4";
    inputs.request.spare = "0";
    inputs.request.quantity = "100";
    inputs.gradeQuote.grade = m_store.findGrade("K=A 三层C");
    ASSERT_TRUE(inputs.gradeQuote.grade);
    inputs.gradeQuote.flutes = m_store.fluteTable();
    const std::string oldPrice = prices().at("K=A 三层C");
    inputs.request.unitPrice = oldPrice;
    inputs.material = "K=A 三层C";
    const CalcOutcome outcome = calculate(inputs.request);
    ASSERT_TRUE(outcome.accepted());
    CalcRecord record;
    static_cast<RecordValues&>(record) = buildSavedRecord(inputs, outcome, 1765711800000, 1);
    CalcRecordStore(m_temp.database()).insert(record);

    m_store.updatePaper(paperId("K250"), {"K250", 250, 6500, 420});
    m_store.saveFlute({"C", 1.50, 3.8});
    const std::string newPrice = prices().at("K=A 三层C");
    ASSERT_NE(newPrice, oldPrice);

    // Read back through a connection of its own: the record still has the grade it was saved with.
    AppDatabase reopened(file());
    const auto stored = CalcRecordStore(reopened).getById(record.id);
    ASSERT_TRUE(stored);
    const GradeQuote kept = recordGradeQuote(*stored);
    ASSERT_TRUE(kept.grade && kept.figures && kept.figures->boardPricePerM2);
    EXPECT_EQ(formatFixed(*kept.figures->boardPricePerM2, 4), oldPrice);
    EXPECT_EQ(kept.grade->layers.front().paper, (Paper{"K250", 250, 5200, std::nullopt}));
    EXPECT_EQ(kept.flutes, (std::vector<Flute>{{"C", 1.45, 3.8}}));
    const auto rows =
        buildRecordDetailTable(*stored, LengthUnit::cm, LocalDateTime{2025, 12, 14, 19, 30, 0}).rows;
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(rows[9].secondValue, trimTrailingZeros(formatFixed(std::stod(oldPrice), 2)) + " 元/㎡");
    // As another program reads the file.
    EXPECT_EQ(sqlite3Cli(file(),
                         "SELECT json_extract(payload_json, '$.grade.layers[0].pricePerTon'), "
                         "json_extract(payload_json, '$.grade.flutes[0].takeUpFactor') FROM calc_records;"),
              "5200.0|1.45\n");
}

TEST_F(GradeLibraryStoreTest, UsedPapersAndFlutesCannotBeDeleted)
{
    const std::int64_t k250 = paperId("K250");
    try {
        m_store.deletePaper(k250);
        FAIL() << "a paper in use was deleted";
    } catch (const GradeLibraryError& e) {
        EXPECT_STREQ(e.what(),
                     "纸张 K250 正被材质 K=A 三层C、K=K 五层BC 使用，不能删除；请先修改或删除这些材质");
    }
    try {
        m_store.deleteFlute("C");
        FAIL() << "a flute in use was deleted";
    } catch (const GradeLibraryError& e) {
        EXPECT_STREQ(e.what(), "楞型 C 正被材质 K=A 三层C、K=K 五层BC 使用，不能删除");
    }
    EXPECT_EQ(m_store.papers().size(), starterGradeLibrary().papers.size());
    EXPECT_EQ(m_store.flutes().size(), 5u);

    // Once no grade uses them, they go; an unused flute goes at once.
    for (const LibraryGrade& g : m_store.grades()) {
        if (g.name == "K=A 三层C" || g.name == "K=K 五层BC")
            m_store.deleteGrade(g.id);
    }
    m_store.deletePaper(k250);
    m_store.deleteFlute("F");
    EXPECT_EQ(m_store.papers().size(), starterGradeLibrary().papers.size() - 1);
    EXPECT_EQ(m_store.fluteTable().letterList(), "A、C、B、E");
    EXPECT_EQ(sqlite3Cli(file(),
                         "SELECT count(*) FROM grade_layers WHERE paper_id = " + std::to_string(k250) + ";"),
              "0\n");
}

TEST_F(GradeLibraryStoreTest, BadEntriesAreRefusedAndSaveNothing)
{
    const std::int64_t a175 = paperId("A175");
    const std::int64_t core = paperId("瓦楞140");
    const LibraryGrade good{0, "新材质", {{a175, ""}, {core, "B"}, {a175, ""}}, 0.65, false};
    const struct
    {
        const char* what;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"empty paper name",
         [&] {
             m_store.addPaper({"  ", 120, 3000, {}});
         },
         "纸张名称不能为空"},
        {"zero grammage",
         [&] {
             m_store.addPaper({"X0", 0, 3000, {}});
         },
         "纸张 X0 的克重应大于 0 且不超过 1000 g/m²"},
        {"negative grammage",
         [&] {
             m_store.updatePaper(a175, {"A175", -5, 4300, {}});
         },
         "纸张 A175 的克重应大于 0 且不超过 1000 g/m²"},
        {"no price",
         [&] {
             m_store.addPaper({"X1", 120, std::nullopt, {}});
         },
         "纸张 X1 需要吨价"},
        {"paper name taken",
         [&] {
             m_store.addPaper({"K250", 120, 3000, {}});
         },
         "已有名为 K250 的纸张"},
        {"empty grade name",
         [&] {
             m_store.addGrade({0, "", good.layers, 0.65, false});
         },
         "材质名称不能为空"},
        {"grade without flute",
         [&] {
             m_store.addGrade({0, "无楞", {{a175, ""}, {core, ""}, {a175, ""}}, 0.65, false});
         },
         "第2层应为瓦楞层：在克重后写楞型字母，如 120C"},
        {"unknown paper",
         [&] {
             m_store.addGrade({0, "缺纸", {{a175, ""}, {9999, "B"}, {a175, ""}}, 0.65, false});
         },
         "第2层：请选择纸张"},
        {"grade name taken",
         [&] {
             m_store.addGrade({0, "A=B 三层B", good.layers, 0.65, false});
         },
         "已有名为 A=B 三层B 的材质"},
        {"copy under a taken name", [&] { m_store.copyGrade(m_store.grades().front().id, "B=C 三层E"); },
         "已有名为 B=C 三层E 的材质"},
        {"flute take-up below 1",
         [&] {
             m_store.saveFlute({"C", 0.9, 3.8});
         },
         "C 楞的楞率应在 1 到 3 之间"},
    };
    const std::string before = sqlite3Cli(file(), ".dump");
    for (const auto& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.what << " was saved";
        } catch (const GradeLibraryError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
    EXPECT_EQ(sqlite3Cli(file(), ".dump"), before);

    // The good grade, a copy and an edit of it do save.
    const std::int64_t id = m_store.addGrade(good);
    const std::int64_t copy = m_store.copyGrade(id, "新材质 副本");
    LibraryGrade edited = m_store.grades().back();
    ASSERT_EQ(edited.id, copy);
    edited.layers[1].flute = "C";
    edited.materialShare = 0.7;
    m_store.updateGrade(edited);
    const auto grades = m_store.grades();
    EXPECT_EQ(grades[grades.size() - 2], (LibraryGrade{id, "新材质", good.layers, 0.65, false}));
    EXPECT_EQ(grades.back(), edited);
    EXPECT_EQ(m_store.findGrade("新材质 副本")->layers[1].flute, "C");
    EXPECT_FALSE(m_store.findGrade("没有的材质").has_value());
}

TEST(GradeLibraryOldFile, AFileFromBeforeTheLibraryGainsItAndKeepsItsRecordsAndVersion)
{
    TempDir dir;
    const auto file = dir.file("quendra.db");
    // A file as the program left it before the library: the record tables, one record, version 6.
    std::string sql = db_schema::calcRecords().createSql() + ";" + db_schema::draftRecords().createSql() +
                      ";" + db_schema::orderRecords().createSql() + ";";
    for (const auto& index : db_schema::calcRecordIndexes())
        sql += index.createSql() + ";";
    sql += db_schema::draftRecordIndex().createSql() + ";" + db_schema::orderRecordIndex().createSql() + ";";
    sql +=
        "INSERT INTO calc_records (id, created_at, top_tab, box_type, length, width, height, quantity, "
        "unit_price, material, ear, edge, connection, total_width_limit, continuous_crease, expand_size, "
        "cut_size, area, total, volume, formula_text, customer, payload_json) VALUES ('r1', 1700000000000, "
        "'纸板公式', '普通箱', 60, 40, 30, 100, 2.5, 'K=A', 4, 0.4, 0, 250, 1, 204, 70.4, 143.616, 359.04, "
        "7.2, '(60+40)×2+4', '张三', '{\"a\":1}');PRAGMA user_version = 6;";
    testing::runSql(file, sql);
    const std::string recordsBefore = sqlite3Cli(file, "SELECT * FROM calc_records;");
    const std::string columnsBefore = sqlite3Cli(file, "PRAGMA table_info(calc_records);");

    {
        AppDatabase database(file);
        GradeLibraryStore store(database);
        EXPECT_EQ(store.grades().size(), starterGradeLibrary().grades.size());
    }
    EXPECT_EQ(sqlite3Cli(file, "PRAGMA user_version;"), "6\n");
    EXPECT_EQ(sqlite3Cli(file, "SELECT * FROM calc_records;"), recordsBefore);
    EXPECT_EQ(sqlite3Cli(file, "PRAGMA table_info(calc_records);"), columnsBefore);
    EXPECT_EQ(sqlite3Cli(file, "SELECT count(*) FROM pragma_table_info('calc_records');"), "26\n");
    EXPECT_EQ(sqlite3Cli(file, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'grade%' "
                               "ORDER BY name;"),
              "grade_flutes\ngrade_layers\ngrade_papers\ngrades\n");

    // A library the user emptied stays empty: the starter library comes with the tables, once.
    {
        AppDatabase database(file);
        GradeLibraryStore store(database);
        for (const LibraryGrade& g : store.grades())
            store.deleteGrade(g.id);
        for (const LibraryPaper& p : store.papers())
            store.deletePaper(p.id);
    }
    AppDatabase reopened(file);
    GradeLibraryStore store(reopened);
    EXPECT_TRUE(store.grades().empty());
    EXPECT_TRUE(store.papers().empty());
    EXPECT_EQ(store.flutes().size(), 5u);
}

TEST(GradeLibraryOldFile, TheLibraryTablesAloneDoNotMakeAFileForeign)
{
    // calc_records removed by hand: the file is still this program's and gets its record tables again.
    TempDir dir;
    const auto file = dir.file("quendra.db");
    testing::runSql(file, "CREATE TABLE grade_papers (id INTEGER PRIMARY KEY, name TEXT);"
                          "CREATE TABLE grades (id INTEGER PRIMARY KEY, name TEXT);"
                          "PRAGMA user_version = 6;");
    AppDatabase database(file);
    EXPECT_NO_THROW(database.db());
    EXPECT_EQ(sqlite3Cli(file, "SELECT count(*) FROM pragma_table_info('calc_records');"), "26\n");
}

} // namespace
} // namespace welmora
