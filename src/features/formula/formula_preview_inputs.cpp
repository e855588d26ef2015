#include "formula_preview_inputs.h"

#include "core/box/box_metrics.h"
#include "core/units/units.h"

#include <QDate>

namespace welmora {

BoxPreviewInputs formulaPreviewInputs(const FormulaWorkspace& ws, const CalcOutcome& live, double s)
{
    BoxPreviewInputs inputs;
    inputs.style = ws.style();
    inputs.length = live.input.length;
    inputs.width = live.input.width;
    inputs.height = live.input.height;
    inputs.ear = live.input.ear;
    inputs.connection = ws.continuousCrease() ? 1.0 : 0.0;
    inputs.s = s;
    // The drawing depends on the box alone: a message about the quantity or the price (shown while one
    // is retyped) does not redraw it.
    inputs.compact = !validateBoxMetricInput(live.input, live.edgeCm).has_value();
    inputs.showToolbar = true;
    inputs.unit = ws.displayUnit();
    return inputs;
}

PreviewDetailInputs formulaDetailInputs(const FormulaWorkspace& ws, const CalcOutcome& live)
{
    PreviewDetailInputs in;
    in.unit = ws.displayUnit();
    in.input = live.input;
    in.metrics = live.metrics;
    in.userName = ws.userName();
    in.quantity = ws.input(FormulaInput::quantity);
    in.material = ws.input(FormulaInput::material);
    in.note = ws.input(FormulaInput::note);
    in.styleWord = ws.styleWord();
    in.continuousCrease = ws.continuousCrease();
    in.doubleOneMainOneSideArea = ws.doubleOneMainOneSideArea();
    const QDate today = QDate::currentDate();
    in.today = LocalDateTime{today.year(), today.month(), today.day()};
    return in;
}

} // namespace welmora
