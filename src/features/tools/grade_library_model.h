#pragma once

#include "core/base/user_message.h"
#include "core/board/board_grade.h"
#include "core/board/grade_library_input.h"
#include "storage/grade_library_store.h"

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace welmora {

class AppDatabase;

// The grade library screen's state and operations, without widgets.
// Data flow: the page hands over what the user typed (a paper's, flute's or grade's texts; add, copy,
// delete) → the model reads and checks it, writes it through GradeLibraryStore and reloads → changed()
// redraws the tables; every outcome, a refusal included, comes back as messageRequested(). A refused
// entry writes nothing and the tables show the library as it is stored.
class GradeLibraryModel : public QObject
{
    Q_OBJECT

public:
    // One grade as its row shows it: the layers written with the papers' names and what they make.
    struct GradeRow
    {
        LibraryGrade grade;
        std::string layers;                 // "K250/瓦楞140(C)/K250"
        std::string share;                  // "0.65"
        std::string grammage;               // "514" (g/㎡)
        std::string pricePerM2;             // "3.16" (元/㎡)
        std::string caliperMm;              // "3.8"
        std::string ectNPerM;               // "5000", "—" without ring crush of every paper
        std::optional<std::string> problem; // why the figures cannot be computed
    };

    explicit GradeLibraryModel(AppDatabase& database, QObject* parent = nullptr);

    // Reads the library again (and makes it with the starter entries on first use).
    void reload();

    const std::vector<LibraryPaper>& papers() const { return m_papers; }
    const std::vector<LibraryFlute>& flutes() const { return m_flutes; }
    const std::vector<GradeRow>& grades() const { return m_grades; }

    // The editable texts of a stored entry, as its row shows them.
    static PaperTexts paperTexts(const Paper& paper);
    static FluteTexts fluteTexts(const Flute& flute);

    // Each returns whether the library was changed.
    bool addPaper(const PaperTexts& texts);
    bool updatePaper(std::int64_t id, const PaperTexts& texts);
    bool deletePaper(std::int64_t id);
    // Adds the flute, or changes the one with the same letter.
    bool saveFlute(const FluteTexts& texts);
    bool deleteFlute(const std::string& letter);
    bool addGrade(const std::string& name, const std::string& layers, const std::string& share);
    bool updateGrade(std::int64_t id, const std::string& name, const std::string& layers,
                     const std::string& share);
    bool copyGrade(std::int64_t id);
    bool deleteGrade(std::int64_t id);

signals:
    void changed();
    void messageRequested(const welmora::UserMessage& message);

private:
    template <class Action> bool write(Action action, const std::string& done);
    bool refuse(const std::string& message);
    std::vector<NamedPaper> namedPapers() const;
    std::optional<LibraryGrade> readGrade(const std::string& name, const std::string& layers,
                                          const std::string& share);

    AppDatabase& m_database;
    std::vector<LibraryPaper> m_papers;
    std::vector<LibraryFlute> m_flutes;
    std::vector<GradeRow> m_grades;
};

} // namespace welmora
