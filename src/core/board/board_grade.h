#pragma once

#include "core/base/expected.h"
#include "core/board/flute_table.h"

#include <optional>
#include <string>
#include <vector>

namespace welmora {

// The board grade model (材质): papers, the layers of a grade, and what follows from them.
//
// Units, fixed here once: grammage in g/m², paper price in ¥ per tonne, ring crush R in N as measured on
// the standard 152 mm strip. Board grammage in g/m², material cost and board price in ¥/m², caliper in
// mm, edge crush ECT in N per cm of edge (the ring crush of a 15.2 cm strip divided by 15.2).

// One paper as the plant buys it.
struct Paper
{
    std::string name; // "K250", "A175", "高强瓦楞120"
    double grammage = 0;
    // None when the price is not known (a grade written inline without prices); the library always has one.
    std::optional<double> pricePerTon;
    std::optional<double> ringCrushN;

    bool operator==(const Paper&) const = default;
};

// One layer of a board, outside to inside: a flat layer (face, core or liner) or a flute layer, which
// names the flute its paper is corrugated to.
struct GradeLayer
{
    Paper paper;
    std::string flute; // "" for a flat layer

    bool isFlute() const { return !flute.empty(); }
    bool operator==(const GradeLayer&) const = default;
};

// The share of the board price that is paper: the rest is glue, energy, labour and margin.
inline constexpr double kDefaultMaterialShare = 0.65;
// Single, double and triple wall: three, five or seven layers.
inline constexpr std::size_t kMaxGradeLayers = 7;

// A board grade: flat and flute layers alternate, starting and ending with a flat layer.
struct BoardGrade
{
    std::string name; // "K=A 三层C"
    std::vector<GradeLayer> layers;
    double materialShare = kDefaultMaterialShare;

    bool operator==(const BoardGrade&) const = default;
};

// The limits a paper's numbers must keep.
inline constexpr double kMaxGrammage = 1000;
inline constexpr double kMaxPricePerTon = 1e6;
inline constexpr double kMaxRingCrushN = 1e5;

// What a grade makes of its papers and flutes.
struct BoardFigures
{
    double grammage = 0;                 // G = Σ flat g + Σ flute g × TUF, g/m²
    std::optional<double> materialPerM2; // M = Σ flat g × price/10⁶ + Σ flute g × price × TUF/10⁶, ¥/m²
    std::optional<double> boardPricePerM2; // M ÷ material share, ¥/m²
    double caliperMm = 0;                  // T = Σ caliper of the flutes, mm
    std::optional<double> ectNPerCm; // (Σ flat R + Σ flute R × TUF) ÷ 15.2, only when every layer has R
};

// "第2层": how messages name a layer (index from 0, outside first).
std::string layerLabel(std::size_t index);

// Why the paper cannot be used, or nothing: a name, grammage above 0 and up to kMaxGrammage, a price
// (when given) from 0 to kMaxPricePerTon, a ring crush (when given) above 0 and up to kMaxRingCrushN.
std::optional<std::string> validatePaper(const Paper& paper);

// Why the grade cannot be computed, or nothing. The grade has a name, three, five or seven layers with
// flat and flute layers alternating (flat outside and inside), every flute letter in the table, every
// paper valid, and a material share above 0 and up to 1. The message names the layer at fault.
std::optional<std::string> validateGrade(const BoardGrade& grade, const FluteTable& flutes);

// The figures of a valid grade, or validateGrade's message. The material cost and board price are
// none when a layer has no price; the edge crush when a layer has no ring crush.
Expected<BoardFigures> computeBoardFigures(const BoardGrade& grade, const FluteTable& flutes);

// Board area of one blank in m²: expanded length × cut width, both in cm, ÷ 10000.
double blankAreaM2(double expandCm, double cutCm);
// Weight of one box in kg: its blank area × the board grammage ÷ 1000.
double boxWeightKg(double expandCm, double cutCm, double boardGsm);

} // namespace welmora
