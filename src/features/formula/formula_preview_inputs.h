#pragma once

#include "core/documents/preview_detail_table.h"
#include "formula_workspace.h"
#include "widgets/box_preview_model.h"

namespace welmora {

// What the calculator's previews show for the workspace as it is now, read from its state and its live
// calculation: the same for the preview column beside the inputs and for the "预览" popup.

// The drawing: the tab's style, the box in cm, the crease, the display unit. Compact (the drawing
// alone, no message) when the box itself passes the size checks, whatever the quantity or the price.
BoxPreviewInputs formulaPreviewInputs(const FormulaWorkspace& workspace, const CalcOutcome& live, double s);

// The detail table's inputs, dated today in the local zone.
PreviewDetailInputs formulaDetailInputs(const FormulaWorkspace& workspace, const CalcOutcome& live);

} // namespace welmora
