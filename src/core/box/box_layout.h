#pragma once

#include "core/box/box_metrics.h"
#include "core/box/paper_box_type.h"
#include "core/units/length_unit.h"

#include <string>
#include <vector>

namespace welmora {

// Pixels per centimetre of box in every flat drawing.
inline constexpr double kDrawingScale = 2.8;
// The band under a flat drawing that holds its captions, in the drawing's pixels at s = 1.
inline constexpr double kCaptionBand = 22.0;

// Geometry of the unfolded blank of one box style, in centimetres. Panels run left to right along the
// expanded length; the joint flap (ear) follows the last panel in the total length.
struct BoxLayoutData
{
    std::vector<double> panelWidths;
    double totalLength = 0;
    double totalHeight = 0;
    double topFlapHeight = 0;         // also the y of the upper crease line
    double bottomCreaseY = 0;         // topFlapHeight + body height
    std::vector<double> panelOffsets; // 0, then the right edge of each panel

    double ear() const;
    double bodyHeight() const { return bottomCreaseY - topFlapHeight; }
    double bottomFlapHeight() const { return totalHeight - bottomCreaseY; }
    // Panel i's width, or 0 when the list is shorter: a short list draws degenerate, never fails.
    double panel(std::size_t i) const { return i < panelWidths.size() ? panelWidths[i] : 0.0; }
};

std::vector<double> buildPanelWidths(PaperBoxType style, const BoxLayoutInput& input);

// No validation: zero or negative sizes give degenerate but finite geometry.
BoxLayoutData buildBoxLayout(const BoxLayoutInput& input, PaperBoxType style);

// The full-overlap blank is drawn with the regular one-piece layout of the same box: its first two
// panels, ear and the height recovered from the top flap give back L, W, H and the ear.
BoxLayoutData relayoutAsType2(const BoxLayoutData& type3Layout);

// Which flat drawing shows a style.
enum class FlatDrawingKind
{
    strip,       // type1 … type5 (有底无盖: flaps on one side only)
    placeholder, // type6: the plain sheet, L × W
    lidAndBase,  // type7
};

FlatDrawingKind flatDrawingKind(PaperBoxType style);

struct CanvasSize
{
    double width = 0;
    double height = 0;
};

// Everything a flat drawing needs besides its kind. `connection` > 0 draws the whole blank.
struct FlatDrawingInput
{
    PaperBoxType style = PaperBoxType::type1;
    BoxLayoutInput box;
    double s = 1;
    double connection = 0;
    // The display unit of the captions' numbers; the geometry stays in cm.
    LengthUnit unit = LengthUnit::cm;

    bool whole() const { return connection > 0; }
};

// Canvas of the style's flat drawing in pixels (the room for the captions under it included); for the
// plain sheet, the sheet L × W.
CanvasSize flatCanvasSize(const FlatDrawingInput& input, const BoxLayoutData& layout);

// The size the preview fits into its view: the canvas size for every style.
CanvasSize flatNaturalSize(const FlatDrawingInput& input, const BoxLayoutData& layout);

} // namespace welmora
