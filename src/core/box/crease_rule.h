#pragma once

#include "core/box/paper_box_type.h"
#include "core/units/length_unit.h"

#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// The one crease rule of the program. The calculator's detail table, a record's detail table, the order
// sheet and every later document that tells where to crease a blank take their creases from here, so a
// supplier reads the same numbers wherever they are printed.
//
// Across the cut width the blank is creased into its parts, from one cut edge to the other. The panels
// keep their nominal size (the box's height, the tray's base); the flaps take their nominal size plus the
// edge allowance, which is what the cut width holds beyond the nominal parts: split evenly between two
// flaps, whole on a single one. The parts therefore always add up to the cut width, with w the inside
// width, h the inside height and a the allowance:
//   普通  [w/2 + a/2, h, w/2 + a/2]      全包  [w + a/2, h, w + a/2]     半包 [w/2 + a/2, h, w + a/2]
//   有底无盖 [h, w/2 + a]                天地盖 [h + a/2, w, h + a/2]    其他 (a flat sheet): no crease

// The parts in centimetres; they sum to `cutWidth`. Empty for a flat sheet.
std::vector<double> creaseParts(PaperBoxType style, double width, double height, double cutWidth);

// The cut width a record's creases add up to: its stored cut width, or, for a record without one (0,
// negative or not a number), the nominal parts plus its edge allowance, as the calculator gives it.
double recordCutWidth(PaperBoxType style, double width, double height, double edge, double storedCutWidth);

// The parts as a display unit shows them (its decimals): each part rounded as the program prints
// lengths, then the steps of the last decimal by which they miss the printed cut width given to the
// flaps (the last flap first), so the panels print at their size and the printed parts add up exactly
// to the printed cut width, which rounding each part alone would not promise.
std::vector<double> displayCreaseParts(PaperBoxType style, const std::vector<double>& partsCm,
                                       double cutWidthCm, LengthUnit unit);

// The shown parts with the unit's decimals, trailing zeros trimmed, joined by "-"; "-" when there is no
// crease.
std::string creaseText(const std::vector<double>& displayParts, LengthUnit unit);

// Along the expanded length the blank is creased into its parts from the joint end, as the dieline
// places its creases: the joint flap E, then each panel with its share of what the expanded length holds
// beyond the joint and the panels (the spare allowance S: S/2 a panel), so the parts always add up to the
// expanded length: 普通, 全包, 半包, 有底无盖 [E, L + S/2, W + S/2, L + S/2, W + S/2], in halves
// [E, L + S/2, W + S/2]; 天地盖 [H + E/2, L, H + E/2] (its end walls, the ears' allowance E split between
// them); 其他 (a flat sheet): no crease. Lengths in any one unit; `expandLength` is the blank's expanded
// length in it. A blank in halves only for the slotted styles.
std::vector<double> lengthParts(PaperBoxType style, bool halves, double length, double width, double ear,
                                double expandLength);

// The expanded length a record's length parts add up to: its stored expanded length, or, for a record
// without one (0, negative or not a number), the joint and the panels without spare allowance.
double recordExpandLength(PaperBoxType style, bool halves, double length, double width, double height,
                          double ear, double storedExpandLength);

// The parts along the blank as a display unit shows them: each rounded as the program prints lengths,
// then the steps of the last decimal by which they miss the printed expanded length given to the last
// part (the dieline's last panel ends at the blank's edge too), so they add up to the printed length.
std::vector<double> displayLengthParts(const std::vector<double>& partsCm, double expandCm, LengthUnit unit);

// The style a stored record was calculated with, from its box-type title (or a style word) and its
// crease choice: the words 天地盖, 有底无盖 (有地无盖, 有盖无底), 全包, 半包 and 其他 name their
// style, anything else is the regular slotted box, made in one piece when the crease is continuous.
PaperBoxType recordBoxStyle(std::string_view boxType, bool continuousCrease);

// Whether each box takes two half blanks: the slotted styles made without a continuous crease
// (不连做). The flat sheet and the lid-and-base tray are always one piece.
bool madeInHalves(PaperBoxType style, bool continuousCrease);

// The blanks to order for `quantity` boxes: the quantity rounded to a whole number of boxes as the
// sheet prints it (99.6 → 100), twice that for boxes made in halves; 0 for a quantity that is not a
// finite number.
long long orderPieces(PaperBoxType style, bool continuousCrease, double quantity);

} // namespace welmora
