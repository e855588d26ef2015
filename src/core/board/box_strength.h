#pragma once

#include "core/base/expected.h"
#include "core/board/board_grade.h"
#include "core/board/flute_table.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace welmora {

// Will the box survive its stack? McKee's estimate of the box compression strength against the load of
// the boxes above it, with a storage factor K for the time the stack stands.
//
// Units: edge crush ECT in N/m (the board model gives N/cm: × 100), caliper in mm on input and in metres
// inside McKee's formula, box sizes in cm on input and in metres inside it, masses in kg, heights in
// metres, forces in N.

inline constexpr double kMcKeeConstant = 5.87;
inline constexpr double kGravity = 9.8; // m/s², as the trade's tables use it

// Storage factor K by the days the stack stands, a setting with the trade's usual values: under 30 days,
// 30 to 100 days (both included), more.
struct StorageFactors
{
    double shortK = 1.6;
    double mediumK = 1.65;
    double longK = 2.0;
    double mediumFromDays = 30;
    double mediumToDays = 100;
};

// K for a storage time in days: by default 1.6 under 30 days, 1.65 from 30 to 100 days, 2.0 beyond.
double storageFactor(double storageDays, const StorageFactors& factors = {});

// N/cm → N/m.
double ectNPerM(double ectNPerCm);

// BCT (N) = 5.87 × ECT (N/m) × √(T (m) × Z (m)), Z = 2 × (L + W) the box's perimeter; T in mm and the
// box's length and width in cm as the calculator holds them.
double mcKeeBct(double ectNPerM, double caliperMm, double lengthCm, double widthCm);

// The load a box must carry at the bottom of its stack.
struct StackLoad
{
    double grossKgPerBox = 0; // the filled box
    double stackHeightM = 0;
    double boxHeightM = 0;
    double k = StorageFactors{}.shortK;
};

// The load on the bottom box of its stack: gross mass (kg) × (stack height ÷ box height − 1) × 9.8 (N),
// or the message for a stack that cannot be judged: the mass above 0, the box height above 0, the stack
// higher than one box, K at least 1. Each number must also be finite.
Expected<double> stackLoad(const StackLoad& load);

// The requirement P (N) = K × stackLoad: the compression strength a box needs to carry its stack with
// the margin K. Same messages as stackLoad.
Expected<double> stackingRequirement(const StackLoad& load);

// The safety factor: BCT ÷ the load on the bottom box (no K in it), as the trade reports it; the box
// is sufficient when it reaches K, that is when BCT ≥ P. None when either is not above 0.
std::optional<double> safetyFactor(double bctN, double loadN);

// One grade of a library that carries the load.
struct GradeChoice
{
    std::size_t index = 0; // into the grades given
    double boardPricePerM2 = 0;
    double safetyFactor = 0;
};

// The cheapest grade whose safety factor over `loadN` (the load on the bottom box, N) reaches K, that is
// whose BCT reaches P = K × load, for a box of the given inside length and width (cm). Grades that cannot be
// judged (invalid, no price, a paper without ring crush) are passed over; on an equal price the earlier grade
// wins. None when no grade reaches K.
std::optional<GradeChoice> cheapestSufficientGrade(const std::vector<BoardGrade>& grades,
                                                   const FluteTable& flutes, double lengthCm, double widthCm,
                                                   double loadN, double k);

} // namespace welmora
