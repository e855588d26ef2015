#pragma once

#include "core/board/board_grade.h"
#include "core/board/flute_table.h"
#include "storage_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace welmora {

class AppDatabase;

// A paper of the library with its row id. `example` marks a starter entry whose price the user has not
// confirmed yet; saving the paper confirms it.
struct LibraryPaper
{
    std::int64_t id = 0;
    Paper paper; // the library always has a price
    bool example = false;

    bool operator==(const LibraryPaper&) const = default;
};

struct LibraryFlute
{
    Flute flute;
    bool example = false;

    bool operator==(const LibraryFlute&) const = default;
};

// A layer of a stored grade names its paper by id, so that a paper's new price reaches every grade.
struct LibraryLayer
{
    std::int64_t paperId = 0;
    std::string flute; // "" for a flat layer

    bool operator==(const LibraryLayer&) const = default;
};

struct LibraryGrade
{
    std::int64_t id = 0;
    std::string name;
    std::vector<LibraryLayer> layers; // outside to inside
    double materialShare = kDefaultMaterialShare;
    bool example = false;

    bool operator==(const LibraryGrade&) const = default;
};

// An entry the library refuses (an empty name, a grammage of 0, a grade without flute, a paper still
// used by a grade …). Nothing was written; the message is for the user as it stands.
class GradeLibraryError : public StorageError
{
public:
    using StorageError::StorageError;
};

// The board grade library (papers, flutes, grades) in the program's database file, in tables of its own
// beside the record tables, which it never touches. The tables are made on first use, in one write
// transaction together with the starter library (starterGradeLibrary(), marked as examples), so a
// file from before the library keeps its records and its version and gains the library the first time
// it is used; a library the user has emptied is never filled again. Every write checks its entry with
// the grade model's rules and runs in one transaction.
class GradeLibraryStore
{
public:
    static constexpr const char* kPaperTable = "grade_papers";
    static constexpr const char* kFluteTable = "grade_flutes";
    static constexpr const char* kGradeTable = "grades";
    static constexpr const char* kLayerTable = "grade_layers";

    explicit GradeLibraryStore(AppDatabase& database);

    // In the order they were added.
    std::vector<LibraryPaper> papers() const;
    std::int64_t addPaper(const Paper& paper) const;
    // Changes the paper and confirms it (no longer an example). Every grade that uses it follows.
    void updatePaper(std::int64_t id, const Paper& paper) const;
    // Refused while a grade uses the paper.
    void deletePaper(std::int64_t id) const;

    // In their list order.
    std::vector<LibraryFlute> flutes() const;
    FluteTable fluteTable() const;
    // Changes the flute with the same letter (confirming it), or adds it at the end.
    void saveFlute(const Flute& flute) const;
    // Refused while a grade uses the flute.
    void deleteFlute(const std::string& letter) const;

    // In the order they were added.
    std::vector<LibraryGrade> grades() const;
    // The id of `grade` is ignored; returns the new one.
    std::int64_t addGrade(const LibraryGrade& grade) const;
    // Replaces name, layers and share of the grade with this id, and confirms it.
    void updateGrade(const LibraryGrade& grade) const;
    void deleteGrade(std::int64_t id) const;
    // A new grade with the layers and share of grade `id` under another name.
    std::int64_t copyGrade(std::int64_t id, const std::string& newName) const;

    // The grades with their papers as they are now, ready for the grade model.
    std::vector<BoardGrade> boardGrades() const;
    // The grade with this name, or none.
    std::optional<BoardGrade> findGrade(const std::string& name) const;

private:
    SQLite::Database& db() const;

    AppDatabase& m_database;
};

} // namespace welmora
