#pragma once

#include "core/board/board_grade.h"
#include "core/board/flute_table.h"
#include "core/board/grade_quote.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace welmora::cli {

// The board grade and strength options of `welmora calc`: the grade (from the library of a database
// file, or written inline), take-up overrides, a measured edge crush and caliper, and the stack the box
// must carry. They read into a GradeOptions before the calculation and give the members that follow the
// calculator's own in the JSON. Usage mistakes (a bad grade text, a number that is not one, options that
// do not go together) throw GradeUsageError; a grade the library does not have, or a database that
// cannot be read, throws GradeFailure.
struct GradeUsageError
{
    std::string message;
};

struct GradeFailure
{
    std::string message;
};

// "--grade", "--db", "--layers", "--tuf", "--ect", "--caliper", "--gross-kg", "--stack-height",
// "--storage-days", "--k". "--tuf" may be given more than once.
const std::vector<std::string>& gradeOptionNames();

// What the options ask for, read and checked.
struct GradeOptions
{
    std::optional<BoardGrade> grade;
    FluteTable flutes = FluteTable::defaults();
    std::optional<BoardFigures> figures; // of the grade, with the flutes above
    std::optional<double> ectNPerM;      // measured, instead of the computed one
    std::optional<double> caliperMm;     // measured, instead of the computed one
    std::optional<double> grossKg;
    std::optional<double> stackHeightM;
    std::optional<double> storageDays;
    std::optional<double> kGiven; // "--k"
    double k = 0;                 // the K the stack is judged with
};

// Reads the options (the values of "--tuf" joined by commas). A "--grade" opens the database of "--db".
GradeOptions readGradeOptions(const std::map<std::string, std::string>& values);

// The price per m² the grade gives, as the text the calculation reads; none when the grade has no price.
std::optional<std::string> gradePriceText(const GradeOptions& options);

// The grade and stack of the options as the core's quote takes them; the calculation's report
// (core/box/calc_report.h) writes the members they give.
GradeQuoteInputs gradeQuoteInputs(const GradeOptions& options);

// The help text of these options.
std::string gradeOptionsHelp();

} // namespace welmora::cli
