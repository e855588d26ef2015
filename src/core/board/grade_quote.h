#pragma once

#include "core/board/board_grade.h"
#include "core/board/box_strength.h"
#include "core/board/flute_table.h"
#include "core/box/calculation.h"

#include <optional>
#include <string>
#include <vector>

namespace welmora {

// What a calculation is quoted with beyond its price: the board grade, the weight that follows from it
// and whether the box carries its stack. The calculator, its saved record and `welmora calc` all compute
// these figures here, from the same inputs, so a record shows what the calculator showed.

// The stack a box must carry, as the user gives it. K set directly wins over the storage days.
struct StackInputs
{
    std::optional<double> grossKg;      // one filled box
    std::optional<double> stackHeightM; // the whole stack
    std::optional<double> storageDays;
    std::optional<double> k;

    bool operator==(const StackInputs&) const = default;
};

struct GradeQuoteInputs
{
    std::optional<BoardGrade> grade;
    FluteTable flutes = FluteTable::defaults();
    // A board's measured edge crush (N/m) and caliper (mm), used instead of the computed ones.
    std::optional<double> measuredEctNPerM;
    std::optional<double> measuredCaliperMm;
    StackInputs stack;
    StorageFactors factors;

    bool operator==(const GradeQuoteInputs&) const = default;
};

// The box a grade is quoted for, lengths in cm as the calculation gives them.
struct QuotedBox
{
    double lengthCm = 0;
    double widthCm = 0;
    double heightCm = 0;
    double expandCm = 0;
    double cutCm = 0;
    double quantity = 0;
    // Blanks of that size per box: 2 for a box made in halves.
    int blanks = 1;
};

// The box of an accepted calculation; none while the calculation refuses its inputs.
std::optional<QuotedBox> quotedBox(const CalcOutcome& outcome);

struct GradeQuote
{
    std::optional<BoardGrade> grade;
    // The flutes the grade's layers name, with the take-up and caliper they were computed with.
    std::vector<Flute> flutes;
    std::optional<BoardFigures> figures;
    std::optional<double> boxWeightKg;
    std::optional<double> orderWeightKg;

    // Strength: the edge crush (N/m) and caliper (mm) McKee's formula used, measured or computed.
    std::optional<double> ectNPerM;
    bool ectMeasured = false;
    std::optional<double> caliperMm;
    bool caliperMeasured = false;
    std::optional<double> bctN;
    StackInputs stack;
    double k = StorageFactors{}.shortK; // the K the stack is judged with
    std::optional<double> requiredN;    // P = K × the load on the bottom box
    std::optional<double> loadN;        // the load on the bottom box, without K
    // Why the stack cannot be judged although mass and height are given ("堆码高度应高于…").
    std::optional<std::string> stackMessage;
    std::optional<double> safetyFactor; // BCT ÷ the load, judged against K

    // Whether there is anything beyond the price to keep or show: a grade, a measured board or a stack.
    bool hasGrade() const { return grade.has_value(); }
    bool hasStrength() const;
};

// The K of a stack: the one given, else the one of the storage days (under 30 days when none).
double stackK(const StackInputs& stack, const StorageFactors& factors = {});

// The figures for a box, or for no box (a calculation the user has not finished: weights, BCT and the
// requirement stay none). A grade whose figures cannot be computed (a flute missing from the table)
// is kept without figures. The requirement needs both the mass and the stack height.
GradeQuote quoteGrade(const GradeQuoteInputs& inputs, const std::optional<QuotedBox>& box);

// How the safety factor reads: enough (≥ K), above the load but short of K (≥ 1), too weak (< 1).
enum class SafetyLevel
{
    sufficient,
    marginal,
    insufficient,
};
SafetyLevel safetyLevel(double safetyFactor, double k);

} // namespace welmora
