#pragma once

#include "core/base/expected.h"
#include "core/base/json.h"
#include "core/units/length_unit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// The corrugator width fit (门幅): a board plant runs its corrugator at a few fixed widths and slits each
// width into several blanks across (开数); what is left over is trim (修边) that the carton factory pays
// for. For one blank (its cut width across the machine, its expanded length along it) the fit lists
// every plant width the blank fits on, ranked by the board area the plant charges for one blank.
//
// Lengths are cm like every length of the program; the plant's widths and the minimum trim are entered
// in mm, as plants print them. To rank exactly, the fit works in whole micrometres: the cut width is
// taken to the micrometre (far below any length a user types), so the number across and the trim are
// integer arithmetic and the charged areas of two widths compare as d₁·n₂ against d₂·n₁ in integers.

// How the calculator prices a blank: by its own area, or by the width the plant charges for it.
enum class DeckleChargeMode
{
    netArea,
    deckle,
};
inline constexpr const char* kChargeNetAreaLabel = "按净面积";
inline constexpr const char* kChargeDeckleLabel = "按门幅计价";
std::string chargeModeLabel(DeckleChargeMode mode);
// The mode a label names; none for any other text.
std::optional<DeckleChargeMode> chargeModeFromLabel(std::string_view label);

// The limits a setting must keep.
inline constexpr int kMaxDeckleMm = 10000;
inline constexpr int kMaxOutsLimit = 50;

// What the plant offers: its widths (mm, ascending, each once), the least total trim it leaves (mm) and
// the most blanks its slitter cuts across; and the price mode of the calculator.
struct DeckleSettings
{
    std::vector<int> decklesMm;
    double minTrimMm = 20;
    int maxOuts = 8;
    DeckleChargeMode chargeMode = DeckleChargeMode::netArea;

    bool operator==(const DeckleSettings&) const = default;
};

// 1400, 1500 … 2500 mm.
std::vector<int> defaultDecklesMm();
// The default widths, 20 mm trim, 8 across, priced by net area.
DeckleSettings defaultDeckleSettings();

// The widths as typed: whole millimetres above 0 and up to kMaxDeckleMm, separated by commas (either
// width), "、" or blanks; sorted, each once. A Chinese message for an empty list or a bad entry.
Expected<std::vector<int>> parseDeckleList(std::string_view text);
// "1400,1500,1600": the form the list is typed in.
std::string deckleListText(const std::vector<int>& decklesMm);

// The settings form's texts read and checked: the list as parseDeckleList, the minimum trim a number from
// 0 up to less than the widest width, the most across a whole number from 1 to kMaxOutsLimit. The first
// fault's message, naming the field; nothing is taken from a form with a fault.
Expected<DeckleSettings> readDeckleSettings(std::string_view deckles, std::string_view minTrimMm,
                                            std::string_view maxOuts, DeckleChargeMode mode);

// The stored form: {"decklesMm": [1400, …], "minTrimMm": 20, "maxOuts": 8, "priceMode": "按净面积"}.
Json deckleSettingsToJson(const DeckleSettings& settings);
// Reads the stored form; each member that is missing or does not pass the form's checks takes its
// default, so a hand-edited settings file never stops the calculator.
DeckleSettings deckleSettingsFromJson(const Json& stored);

// One plant width with the blanks it takes across.
struct DeckleCandidate
{
    int deckleMm = 0;
    int outs = 0;             // n = min(n_max, ⌊(d − t_min) ÷ w⌋)
    long long runs = 0;       // ⌈N ÷ n⌉: the lengths of board run through the corrugator
    double trimCm = 0;        // d − n·w
    double trimPercent = 0;   // trim ÷ d × 100
    double chargedAreaM2 = 0; // A_c = (d ÷ n) · ℓ ÷ 10000, per blank
    double netAreaM2 = 0;     // w · ℓ ÷ 10000, per blank
    double runLengthM = 0;    // ⌈N ÷ n⌉ · ℓ ÷ 100

    bool operator==(const DeckleCandidate&) const = default;
};

inline constexpr const char* kNoDeckleFitsMessage = "裁切宽超过最大门幅";

// Every width the blank fits on, best first, or why none.
struct DeckleFit
{
    std::vector<DeckleCandidate> candidates;
    std::optional<std::string> message;

    const DeckleCandidate* best() const { return candidates.empty() ? nullptr : &candidates.front(); }
};

// The blank's fit: w the cut width and ℓ the expanded length in cm, N the blanks to order. Ranked by A_c
// (d₁·n₂ against d₂·n₁, exactly), then by run length, then by d, all ascending. No candidates, with
// kNoDeckleFitsMessage, when the blank is wider than the widest width minus the minimum trim; with
// "裁切宽和展开长必须为正数" when w or ℓ is not a positive finite number.
DeckleFit fitDeckles(double widthCm, double lengthCm, long long pieces, const DeckleSettings& settings);

// The best candidate and the next ones, up to `count` in all.
std::vector<DeckleCandidate> leadingCandidates(const DeckleFit& fit, std::size_t count = 4);

// What the trim costs the order beyond its net board: (A_c − net) × price per m² × N.
double trimCost(const DeckleCandidate& candidate, double pricePerM2, long long pieces);

// The calculator's fit line in the display unit: "门幅 220cm × 3开，修边 8.8cm（4.0%）".
std::string deckleFitLine(const DeckleCandidate& candidate, LengthUnit unit);
// A plant width in the display unit, no trailing zeros: "220cm", "2.2m", "86.61inch".
std::string deckleWidthText(int deckleMm, LengthUnit unit);

// The candidate as `welmora fit` and `welmora calc` print it: "deckleMm", "outs", "trimCm", "trimPercent",
// "chargedAreaM2", "netAreaM2", "runLengthM", in that order.
Json deckleCandidateJson(const DeckleCandidate& candidate);

} // namespace welmora
