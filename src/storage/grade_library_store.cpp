#include "grade_library_store.h"

#include "app_database.h"
#include "core/base/text_utils.h"
#include "core/board/starter_grade_library.h"
#include "record_table.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <map>

namespace welmora {

namespace {

// The library's tables. A layer names its paper by id and its flute by letter; the grades' figures are
// never stored, they follow from the papers and flutes every time.
constexpr const char* kCreateSql[] = {
    "CREATE TABLE IF NOT EXISTS grade_papers (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
    "grammage REAL NOT NULL, price_per_ton REAL NOT NULL, ring_crush REAL, example INTEGER NOT NULL DEFAULT "
    "0)",
    "CREATE TABLE IF NOT EXISTS grade_flutes (letter TEXT PRIMARY KEY, take_up REAL NOT NULL, "
    "caliper_mm REAL NOT NULL, position INTEGER NOT NULL, example INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS grades (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
    "material_share REAL NOT NULL, example INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS grade_layers (grade_id INTEGER NOT NULL REFERENCES grades(id), "
    "position INTEGER NOT NULL, paper_id INTEGER NOT NULL REFERENCES grade_papers(id), "
    "flute TEXT REFERENCES grade_flutes(letter), PRIMARY KEY (grade_id, position))",
    "CREATE INDEX IF NOT EXISTS idx_grade_layers_paper_id ON grade_layers(paper_id)",
};

bool tableExists(SQLite::Database& db, const char* table)
{
    SQLite::Statement query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, table);
    return query.executeStep();
}

bool libraryComplete(SQLite::Database& db)
{
    SQLite::Statement query(
        db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (?, ?, ?, ?)");
    int index = 1;
    for (const char* table : {GradeLibraryStore::kPaperTable, GradeLibraryStore::kFluteTable,
                              GradeLibraryStore::kGradeTable, GradeLibraryStore::kLayerTable})
        query.bind(index++, table);
    query.executeStep();
    return query.getColumn(0).getInt() == 4;
}

std::int64_t insertPaper(SQLite::Database& db, const Paper& paper, bool example)
{
    SQLite::Statement insert(db,
                             "INSERT INTO grade_papers (name, grammage, price_per_ton, ring_crush, example) "
                             "VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, paper.name);
    insert.bind(2, paper.grammage);
    insert.bind(3, paper.pricePerTon.value_or(0));
    if (paper.ringCrushN)
        insert.bind(4, *paper.ringCrushN);
    else
        insert.bind(4);
    insert.bind(5, example ? 1 : 0);
    insert.exec();
    return db.getLastInsertRowid();
}

void insertFlute(SQLite::Database& db, const Flute& flute, bool example)
{
    SQLite::Statement insert(
        db, "INSERT INTO grade_flutes (letter, take_up, caliper_mm, position, example) "
            "VALUES (?, ?, ?, (SELECT COALESCE(MAX(position), 0) + 1 FROM grade_flutes), ?)");
    insert.bind(1, flute.letter);
    insert.bind(2, flute.takeUpFactor);
    insert.bind(3, flute.caliperMm);
    insert.bind(4, example ? 1 : 0);
    insert.exec();
}

void insertLayers(SQLite::Database& db, std::int64_t gradeId, const std::vector<LibraryLayer>& layers)
{
    SQLite::Statement insert(
        db, "INSERT INTO grade_layers (grade_id, position, paper_id, flute) VALUES (?, ?, ?, ?)");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        insert.reset();
        insert.bind(1, gradeId);
        insert.bind(2, static_cast<std::int64_t>(i));
        insert.bind(3, layers[i].paperId);
        if (layers[i].flute.empty())
            insert.bind(4);
        else
            insert.bind(4, layers[i].flute);
        insert.exec();
    }
}

std::int64_t insertGrade(SQLite::Database& db, const LibraryGrade& grade, bool example)
{
    SQLite::Statement insert(db, "INSERT INTO grades (name, material_share, example) VALUES (?, ?, ?)");
    insert.bind(1, grade.name);
    insert.bind(2, grade.materialShare);
    insert.bind(3, example ? 1 : 0);
    insert.exec();
    const std::int64_t id = db.getLastInsertRowid();
    insertLayers(db, id, grade.layers);
    return id;
}

void seedStarterLibrary(SQLite::Database& db)
{
    const StarterGradeLibrary& starter = starterGradeLibrary();
    for (const Flute& flute : starter.flutes.flutes())
        insertFlute(db, flute, true);
    std::map<std::string, std::int64_t> paperIds;
    for (const Paper& paper : starter.papers)
        paperIds[paper.name] = insertPaper(db, paper, true);
    for (const BoardGrade& grade : starter.grades) {
        LibraryGrade stored{0, grade.name, {}, grade.materialShare, true};
        for (const GradeLayer& layer : grade.layers)
            stored.layers.push_back({paperIds.at(layer.paper.name), layer.flute});
        insertGrade(db, stored, true);
    }
}

std::optional<double> optionalReal(const SQLite::Column& column)
{
    return column.isNull() ? std::nullopt : std::optional<double>(column.getDouble());
}

std::vector<LibraryPaper> readPapers(SQLite::Database& db)
{
    SQLite::Statement query(db,
                            "SELECT id, name, grammage, price_per_ton, ring_crush, example FROM grade_papers "
                            "ORDER BY id");
    std::vector<LibraryPaper> papers;
    while (query.executeStep()) {
        LibraryPaper paper;
        paper.id = query.getColumn(0).getInt64();
        paper.paper.name = replaceInvalidUtf8(query.getColumn(1).getString());
        paper.paper.grammage = query.getColumn(2).getDouble();
        paper.paper.pricePerTon = optionalReal(query.getColumn(3));
        paper.paper.ringCrushN = optionalReal(query.getColumn(4));
        paper.example = query.getColumn(5).getInt() != 0;
        papers.push_back(std::move(paper));
    }
    return papers;
}

std::vector<LibraryFlute> readFlutes(SQLite::Database& db)
{
    SQLite::Statement query(
        db, "SELECT letter, take_up, caliper_mm, example FROM grade_flutes ORDER BY position");
    std::vector<LibraryFlute> flutes;
    while (query.executeStep()) {
        flutes.push_back({{replaceInvalidUtf8(query.getColumn(0).getString()), query.getColumn(1).getDouble(),
                           query.getColumn(2).getDouble()},
                          query.getColumn(3).getInt() != 0});
    }
    return flutes;
}

FluteTable toTable(const std::vector<LibraryFlute>& rows)
{
    std::vector<Flute> flutes;
    for (const LibraryFlute& row : rows)
        flutes.push_back(row.flute);
    return FluteTable(std::move(flutes));
}

std::vector<LibraryGrade> readGrades(SQLite::Database& db)
{
    std::vector<LibraryGrade> grades;
    std::map<std::int64_t, std::size_t> byId;
    SQLite::Statement query(db, "SELECT id, name, material_share, example FROM grades ORDER BY id");
    while (query.executeStep()) {
        byId[query.getColumn(0).getInt64()] = grades.size();
        grades.push_back({query.getColumn(0).getInt64(),
                          replaceInvalidUtf8(query.getColumn(1).getString()),
                          {},
                          query.getColumn(2).getDouble(),
                          query.getColumn(3).getInt() != 0});
    }
    SQLite::Statement layers(
        db, "SELECT grade_id, paper_id, flute FROM grade_layers ORDER BY grade_id, position");
    while (layers.executeStep()) {
        const auto it = byId.find(layers.getColumn(0).getInt64());
        if (it == byId.end())
            continue;
        const SQLite::Column flute = layers.getColumn(2);
        grades[it->second].layers.push_back(
            {layers.getColumn(1).getInt64(),
             flute.isNull() ? std::string() : replaceInvalidUtf8(flute.getString())});
    }
    return grades;
}

// The grade with its papers filled in; a layer whose paper is gone keeps an empty paper, which the
// grade model then refuses with the layer's name.
BoardGrade resolve(const LibraryGrade& grade, const std::vector<LibraryPaper>& papers)
{
    BoardGrade board{grade.name, {}, grade.materialShare};
    for (const LibraryLayer& layer : grade.layers) {
        Paper paper;
        for (const LibraryPaper& known : papers) {
            if (known.id == layer.paperId)
                paper = known.paper;
        }
        board.layers.push_back({paper, layer.flute});
    }
    return board;
}

Paper checkedPaper(const Paper& paper)
{
    Paper checked = paper;
    checked.name = trim(paper.name);
    if (const auto message = validatePaper(checked))
        throw GradeLibraryError(*message);
    if (!checked.pricePerTon)
        throw GradeLibraryError("纸张 " + checked.name + " 需要吨价");
    return checked;
}

void checkNameFree(SQLite::Database& db, const char* table, const std::string& name, std::int64_t exceptId,
                   const char* what)
{
    SQLite::Statement query(db, std::string("SELECT 1 FROM ") + table + " WHERE name = ? AND id <> ?");
    query.bind(1, name);
    query.bind(2, exceptId);
    if (query.executeStep())
        throw GradeLibraryError(std::string("已有名为 ") + name + " 的" + what);
}

LibraryGrade checkedGrade(SQLite::Database& db, const LibraryGrade& grade)
{
    LibraryGrade checked = grade;
    checked.name = trim(grade.name);
    const auto papers = readPapers(db);
    for (std::size_t i = 0; i < checked.layers.size(); ++i) {
        const std::int64_t paperId = checked.layers[i].paperId;
        const bool known =
            std::any_of(papers.begin(), papers.end(), [&](const LibraryPaper& p) { return p.id == paperId; });
        if (!known)
            throw GradeLibraryError(layerLabel(i) + "：请选择纸张");
    }
    if (const auto message = validateGrade(resolve(checked, papers), toTable(readFlutes(db))))
        throw GradeLibraryError(*message);
    checkNameFree(db, GradeLibraryStore::kGradeTable, checked.name, checked.id, "材质");
    return checked;
}

std::string gradeNamesUsing(SQLite::Database& db, const std::string& column, const SQLite::Column& value)
{
    SQLite::Statement query(db,
                            "SELECT DISTINCT g.name FROM grades g JOIN grade_layers l ON l.grade_id = g.id "
                            "WHERE l." +
                                column + " = ? ORDER BY g.id");
    if (value.getType() == SQLite::INTEGER)
        query.bind(1, value.getInt64());
    else
        query.bind(1, value.getString());
    std::string names;
    while (query.executeStep())
        names += (names.empty() ? "" : "、") + query.getColumn(0).getString();
    return names;
}

} // namespace

GradeLibraryStore::GradeLibraryStore(AppDatabase& database) : m_database(database) {}

SQLite::Database& GradeLibraryStore::db() const
{
    auto& db = m_database.db();
    runStatement("准备材质库", [&] {
        if (libraryComplete(db))
            return;
        // IMMEDIATE: of two processes starting at once, one creates and fills the library, the other
        // then finds it made.
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        const bool firstStart = !tableExists(db, kPaperTable);
        for (const char* sql : kCreateSql)
            db.exec(sql);
        if (firstStart)
            seedStarterLibrary(db);
        transaction.commit();
    });
    return db;
}

std::vector<LibraryPaper> GradeLibraryStore::papers() const
{
    auto& connection = db();
    return runStatement("读取纸张", [&] { return readPapers(connection); });
}

std::int64_t GradeLibraryStore::addPaper(const Paper& paper) const
{
    const Paper checked = checkedPaper(paper);
    auto& connection = db();
    return runStatement("保存纸张", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        checkNameFree(connection, kPaperTable, checked.name, 0, "纸张");
        const std::int64_t id = insertPaper(connection, checked, false);
        transaction.commit();
        return id;
    });
}

void GradeLibraryStore::updatePaper(std::int64_t id, const Paper& paper) const
{
    const Paper checked = checkedPaper(paper);
    auto& connection = db();
    runStatement("保存纸张", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        checkNameFree(connection, kPaperTable, checked.name, id, "纸张");
        SQLite::Statement update(connection,
                                 "UPDATE grade_papers SET name = ?, grammage = ?, price_per_ton = ?, "
                                 "ring_crush = ?, example = 0 WHERE id = ?");
        update.bind(1, checked.name);
        update.bind(2, checked.grammage);
        update.bind(3, *checked.pricePerTon);
        if (checked.ringCrushN)
            update.bind(4, *checked.ringCrushN);
        else
            update.bind(4);
        update.bind(5, id);
        if (update.exec() != 1)
            throw GradeLibraryError("这张纸已不在材质库中");
        transaction.commit();
    });
}

void GradeLibraryStore::deletePaper(std::int64_t id) const
{
    auto& connection = db();
    runStatement("删除纸张", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement name(connection, "SELECT id, name FROM grade_papers WHERE id = ?");
        name.bind(1, id);
        if (!name.executeStep())
            throw GradeLibraryError("这张纸已不在材质库中");
        const std::string users = gradeNamesUsing(connection, "paper_id", name.getColumn(0));
        if (!users.empty())
            throw GradeLibraryError("纸张 " + name.getColumn(1).getString() + " 正被材质 " + users +
                                    " 使用，不能删除；请先修改或删除这些材质");
        SQLite::Statement remove(connection, "DELETE FROM grade_papers WHERE id = ?");
        remove.bind(1, id);
        remove.exec();
        transaction.commit();
    });
}

std::vector<LibraryFlute> GradeLibraryStore::flutes() const
{
    auto& connection = db();
    return runStatement("读取楞型", [&] { return readFlutes(connection); });
}

FluteTable GradeLibraryStore::fluteTable() const
{
    return toTable(flutes());
}

void GradeLibraryStore::saveFlute(const Flute& flute) const
{
    if (const auto message = validateFlute(flute))
        throw GradeLibraryError(*message);
    auto& connection = db();
    runStatement("保存楞型", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement update(
            connection, "UPDATE grade_flutes SET take_up = ?, caliper_mm = ?, example = 0 WHERE letter = ?");
        update.bind(1, flute.takeUpFactor);
        update.bind(2, flute.caliperMm);
        update.bind(3, flute.letter);
        if (update.exec() == 0)
            insertFlute(connection, flute, false);
        transaction.commit();
    });
}

void GradeLibraryStore::deleteFlute(const std::string& letter) const
{
    auto& connection = db();
    runStatement("删除楞型", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement known(connection, "SELECT letter FROM grade_flutes WHERE letter = ?");
        known.bind(1, letter);
        if (!known.executeStep())
            throw GradeLibraryError("楞型 " + letter + " 已不在楞型表中");
        const std::string users = gradeNamesUsing(connection, "flute", known.getColumn(0));
        if (!users.empty())
            throw GradeLibraryError("楞型 " + letter + " 正被材质 " + users + " 使用，不能删除");
        SQLite::Statement remove(connection, "DELETE FROM grade_flutes WHERE letter = ?");
        remove.bind(1, letter);
        remove.exec();
        transaction.commit();
    });
}

std::vector<LibraryGrade> GradeLibraryStore::grades() const
{
    auto& connection = db();
    return runStatement("读取材质", [&] { return readGrades(connection); });
}

std::int64_t GradeLibraryStore::addGrade(const LibraryGrade& grade) const
{
    auto& connection = db();
    return runStatement("保存材质", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        LibraryGrade checked =
            checkedGrade(connection, {0, grade.name, grade.layers, grade.materialShare, false});
        const std::int64_t id = insertGrade(connection, checked, false);
        transaction.commit();
        return id;
    });
}

void GradeLibraryStore::updateGrade(const LibraryGrade& grade) const
{
    auto& connection = db();
    runStatement("保存材质", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        const LibraryGrade checked = checkedGrade(connection, grade);
        SQLite::Statement update(connection,
                                 "UPDATE grades SET name = ?, material_share = ?, example = 0 WHERE id = ?");
        update.bind(1, checked.name);
        update.bind(2, checked.materialShare);
        update.bind(3, checked.id);
        if (update.exec() != 1)
            throw GradeLibraryError("这个材质已不在材质库中");
        SQLite::Statement clear(connection, "DELETE FROM grade_layers WHERE grade_id = ?");
        clear.bind(1, checked.id);
        clear.exec();
        insertLayers(connection, checked.id, checked.layers);
        transaction.commit();
    });
}

void GradeLibraryStore::deleteGrade(std::int64_t id) const
{
    auto& connection = db();
    runStatement("删除材质", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement layers(connection, "DELETE FROM grade_layers WHERE grade_id = ?");
        layers.bind(1, id);
        layers.exec();
        SQLite::Statement grade(connection, "DELETE FROM grades WHERE id = ?");
        grade.bind(1, id);
        if (grade.exec() != 1)
            throw GradeLibraryError("这个材质已不在材质库中");
        transaction.commit();
    });
}

std::int64_t GradeLibraryStore::copyGrade(std::int64_t id, const std::string& newName) const
{
    for (const LibraryGrade& grade : grades()) {
        if (grade.id == id)
            return addGrade({0, newName, grade.layers, grade.materialShare, false});
    }
    throw GradeLibraryError("这个材质已不在材质库中");
}

std::vector<BoardGrade> GradeLibraryStore::boardGrades() const
{
    auto& connection = db();
    return runStatement("读取材质", [&] {
        SQLite::Transaction transaction(connection); // one snapshot of papers and grades
        const auto papers = readPapers(connection);
        std::vector<BoardGrade> grades;
        for (const LibraryGrade& grade : readGrades(connection))
            grades.push_back(resolve(grade, papers));
        transaction.commit();
        return grades;
    });
}

std::optional<BoardGrade> GradeLibraryStore::findGrade(const std::string& name) const
{
    const std::string wanted = trim(name);
    for (BoardGrade& grade : boardGrades()) {
        if (grade.name == wanted)
            return std::move(grade);
    }
    return std::nullopt;
}

} // namespace welmora
