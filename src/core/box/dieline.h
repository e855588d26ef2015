#pragma once

#include "core/base/expected.h"
#include "core/base/json.h"
#include "core/box/calculation.h"
#include "core/box/paper_box_type.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// The production dieline of a calculation: the outline the die cuts and the lines it creases, full
// size, in millimetres, with the origin at the blank's lower-left corner (x along the expanded length,
// y across the cut width). What the die maker (刀模厂) and the sample-cutting table (打样机) receive.
//
// The geometry, per style (L, W, H the inside sizes, E the joint allowance 接口, S the spare allowance
// 备用参数, all in mm; see docs/dieline.md):
//  - The outer extents are exactly the calculator's expanded length × cut width.
//  - Slotted styles (普通 in one piece or two halves, 全包, 半包, 有底无盖): the glue tab E at the left
//    end, then the panels L, W, L, W (two halves: L, W), each panel S/2 longer, so that the panels and
//    the tab add up to the expanded length. The flap creases run along the blank at the 压线 of the
//    order sheet (the crease rule's parts as the display unit prints them, i.e. the scorer positions the
//    board plant is asked for). Each flap is its nominal size (W/2, 全包 W, 半包 W/2 and W) plus half the
//    caliper, so that the flaps meet; a pair of flaps of one size is cut equal, and what the printed part
//    holds beyond the flap (the edge allowance, the rounding) is trim. Slots of the slot width, square ends
//    (round when the settings ask), centred on each panel crease, cut from the edge to the flap crease; at
//    the glue tab's crease the flaps start half a slot in. The glue tab is cut away over the flap heights and
//    its ends tapered by the taper angle.
//  - 其他: the plain sheet outline, no crease.
//  - 天地盖: the base L × W in the middle, the four walls H creased round it; the creases at the crease
//    rule's places, the edge allowance and the ears' allowance E beyond the walls are trim. The corners are
//    cut out, or, when the settings ask for glue ears, the side walls carry tapered ears into the corners,
//    parted from the end walls by a notch of the slot width.
// Every line is drawn exactly once: the cut outline is one closed contour (slots included) and no crease
// overlaps another line.

struct DiePoint
{
    double x = 0;
    double y = 0;
};

// A straight line, or an arc of `radius` around `centre` from `from` to `to` (counter-clockwise unless
// `clockwise`), the arc never longer than a half circle.
struct DieEdge
{
    DiePoint from;
    DiePoint to;
    bool arc = false;
    bool clockwise = false;
    DiePoint centre;
    double radius = 0;

    double length() const;
};

// A layer of the exported files: its name and its AutoCAD colour index (7 white/black, 3 green).
struct DieLayer
{
    std::string name;
    int colour = 7;
};

inline constexpr double kDefaultSlotWidthMm = 6;
inline constexpr double kDefaultGlueTaperDeg = 15;
inline constexpr double kMaxSlotWidthMm = 50;
inline constexpr double kMaxGlueTaperDeg = 45;

struct DielineSettings
{
    double slotWidthMm = kDefaultSlotWidthMm;
    // The glue tab's ends (and the tray's ears) leave the perpendicular to their crease by this angle.
    double glueTaperDeg = kDefaultGlueTaperDeg;
    bool roundSlotEnds = false;
    // 天地盖: glue ears on the side walls instead of cut-out corners.
    bool trayGlueEars = false;
    DieLayer cutLayer{"CUT", 7};
    DieLayer creaseLayer{"CREASE", 3};
    // The sheet's outline where it lies outside the cut contour: what the edge and joint allowances
    // give beyond the box, trimmed away.
    DieLayer trimLayer{"TRIM", 8};
    // What the die maker charges per metre of rule, in ¥.
    double cutRulePricePerM = 30;
    double creaseRulePricePerM = 20;
};

// The first setting out of its range, as a message for the user; none when they are usable.
std::optional<std::string> validateDielineSettings(const DielineSettings& settings);

struct Dieline
{
    PaperBoxType style = PaperBoxType::type2;
    // Two half blanks make one box; the file says "×2".
    bool halves = false;
    double widthMm = 0;                 // the expanded length
    double heightMm = 0;                // the cut width
    std::vector<DieEdge> cut;           // one closed contour, counter-clockwise, in order
    std::vector<DieEdge> creases;       // straight lines
    std::vector<double> panelCreasesMm; // x of the creases across the blank
    std::vector<double> flapCreasesMm;  // y of the creases along the blank
    // The name of the drawing: style, inside size in the display unit, "×2" for halves.
    std::string title;
    // The layers' names and colours as the settings give them.
    DieLayer cutLayer;
    DieLayer creaseLayer;
    // The sheet's outline outside the cut contour (straight lines, never on a cut line); empty where the
    // cut contour is the sheet's own outline.
    std::vector<DieEdge> trim;
    DieLayer trimLayer;
    // The board's caliper the flaps and slots are made for, mm.
    double caliperMm = 0;

    double cutLengthM() const;
    double creaseLengthM() const;
};

// The caliper a dieline is made for when the board is not known: the default flute's (C, 3.8 mm), named
// in docs/board_grades.md.
inline constexpr const char* kDefaultDielineFlute = "C";
double defaultDielineCaliperMm();

// The dieline of an accepted calculation (its message, or its machine-limit message, otherwise), for a
// board of `caliperMm` (the picked grade's; none: the default flute's). The slots are at least the
// caliper wide; a flap is W/2 (全包 W) plus half the caliper, the edge allowance beyond it trim. With a
// known caliper and no spare allowance the title says the inside comes out about one caliper small.
Expected<Dieline> buildDieline(const CalcRequest& request, const DielineSettings& settings,
                               std::optional<double> caliperMm = std::nullopt);

// What the die is estimated to cost: the rule lengths at the settings' prices per metre, in ¥.
double dieCostYuan(const Dieline& dieline, const DielineSettings& settings);

// The dieline as JSON and back (for the PDF writer that runs as a module of the command-line program).
Json dielineToJson(const Dieline& dieline);
Expected<Dieline> dielineFromJson(const Json& json);

// The JSON that `welmora dieline` prints: {"widthMm", "heightMm", "cutLengthM", "creaseLengthM",
// "layers"}.
Json dielineSummaryJson(const Dieline& dieline);

} // namespace welmora
