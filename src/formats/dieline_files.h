#pragma once

#include "core/box/dieline.h"

#include <optional>
#include <string>
#include <string_view>

namespace welmora {

// The texts of the dieline files. DXF is written by this small writer of our own: the one DXF library
// Debian offers (dxflib) is licensed GPL only, which a desktop product sold as a closed program cannot
// ship, and the few entities a dieline needs (a LAYER table, LINE and ARC) are simple to write exactly.
// The PDF with its spot colours is written through PoDoFo (dieline_pdf.h).

enum class DielineFormat
{
    dxf,     // DXF R12 (AC1009), ASCII
    dxf2000, // DXF 2000 (AC1015), ASCII, $INSUNITS = 4 (millimetres)
    svg,
    pdf,
};

// "dxf", "dxf2000", "svg", "pdf"; none for anything else.
std::optional<DielineFormat> parseDielineFormat(std::string_view word);
// The file name extension without the dot: "dxf" for both DXF variants.
std::string dielineExtension(DielineFormat format);

// DXF in millimetres, coordinates with 4 decimals: the CUT and CREASE layers (names and colours from the
// dieline), the cut outline and the creases as LINE and ARC entities, nothing else (no text, no
// splines). The title goes into a comment at the top, its characters beyond ASCII as \U+XXXX.
std::string dielineDxfR12(const Dieline& dieline);
std::string dielineDxf2000(const Dieline& dieline);

// SVG at full size: width and height in mm, the viewBox in mm, one group per layer marked as an
// Inkscape layer, the cut outline one closed solid path, the creases dashed lines.
std::string dielineSvg(const Dieline& dieline);

// An AutoCAD colour index as the RGB colour it stands for on a white sheet (7 is black), "#RRGGBB".
std::string aciColourHex(int index);

// A coordinate as the files write it: 4 decimals, never "-0.0000".
std::string dieNumber(double value);

} // namespace welmora
