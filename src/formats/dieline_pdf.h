#pragma once

#include "core/base/expected.h"
#include "core/box/dieline.h"

#include <string>

namespace welmora {

// The dieline as a PDF of one page, the blank's size plus a margin of kDielinePdfMarginMm on every side,
// full size. The cut outline is stroked in the separation (spot) colour "CutContour", the creases in
// "CreaseLine", both set to overprint, so that a cutting plotter's software and a prepress workflow
// find the two lines by colour name; their alternate colours (magenta and green in CMYK) are what a
// plain viewer shows. Both lines are solid: a plotter that creases along "CreaseLine" must not crease
// in dashes. Written with PoDoFo (LGPL), no Qt, so that the command-line program loads it alone.
inline constexpr double kDielinePdfMarginMm = 10;
inline constexpr const char* kCutSpotColour = "CutContour";
inline constexpr const char* kCreaseSpotColour = "CreaseLine";

// The bytes of the PDF, or the message why it could not be made.
Expected<std::string> dielinePdf(const Dieline& dieline);

} // namespace welmora
