#pragma once

#include "core/base/expected.h"
#include "core/corrugator/deckle_fit.h"
#include "core/records/record_values.h"
#include "core/units/length_unit.h"

#include <optional>
#include <string>
#include <vector>

namespace welmora {

// Two orders of the same board grade on one corrugator width (拼版): n₁ blanks of the first and n₂ of the
// second across, n₁·w₁ + n₂·w₂ ≤ d − t_min and n₁ + n₂ ≤ n_max. The lanes run side by side, so the run
// is as long as the longer of the two lanes (⌈N₁ ÷ n₁⌉·ℓ₁ against ⌈N₂ ÷ n₂⌉·ℓ₂) and the plant charges the
// whole width over the whole run: d × run length. The plan that charges least wins (compared exactly in
// integers), then the narrower width. Each order run alone on its own best width is charged the same way,
// d × its run length, so the two figures compare like for like.

struct CombineBlank
{
    double widthCm = 0;  // the cut width across the machine
    double lengthCm = 0; // the expanded length along it
    long long pieces = 0;
};

struct CombinedPlan
{
    int deckleMm = 0;
    int outs1 = 0;
    int outs2 = 0;
    double trimCm = 0;
    double runLengthM = 0;
    double chargedAreaM2 = 0; // d × run length
};

// The best combined plan, or none when the two blanks never fit side by side.
std::optional<CombinedPlan> combineDeckles(const CombineBlank& first, const CombineBlank& second,
                                           const DeckleSettings& settings);

// What one order alone is charged on its best width (d × its run length); none when no width fits.
std::optional<double> separateChargedAreaM2(const CombineBlank& blank, const DeckleSettings& settings);

// Whether two records are on one board, as a plant runs it: with a grade saved in both payloads, the same
// papers (name and grammage) and flutes from outside to inside, whatever the grades are called and
// whatever the papers cost; otherwise the same 材质 text.
bool sameBoard(const RecordValues& first, const RecordValues& second);

// The blank of a saved record: its cut width, expanded length and the pieces to order (twice the boxes for
// a box made in halves).
CombineBlank recordBlank(const RecordValues& record);

// The plan for two ticked records beside their separate fits, as the history page shows it. Fails with a
// message when the records are not two on the same board (sameBoard) or when they never fit side by side.
struct CombinedReport
{
    CombinedPlan plan;
    std::optional<double> separate1;
    std::optional<double> separate2;
    std::vector<std::string> lines; // the report's text, one line each
};
Expected<CombinedReport> combineRecords(const std::vector<RecordValues>& records,
                                        const DeckleSettings& settings, LengthUnit displayUnit);

inline constexpr const char* kCombineNeedsTwoMessage = "请勾选两条同材质的记录再拼版";
inline constexpr const char* kCombineGradeMessage = "两条记录的材质不同，不能拼版";
inline constexpr const char* kCombineNoFitMessage = "两种纸板并排超过最大门幅，不能拼版";

} // namespace welmora
