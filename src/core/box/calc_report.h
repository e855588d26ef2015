#pragma once

#include "core/base/json.h"
#include "core/board/grade_quote.h"
#include "core/box/calculation.h"
#include "core/corrugator/deckle_fit.h"

#include <optional>

namespace welmora {

// Everything `welmora calc` reports for one box: the calculation, the figures of its board grade and
// the best corrugator width. The command and the batch quote both compute it here and write it with
// calcReportJson, so one row of a batch prints exactly what `welmora calc` prints for the same inputs.
struct CalcReport
{
    CalcRequest request;
    CalcOutcome outcome;
    // The grade's figures for the box (weights only when the calculation accepted its inputs).
    GradeQuote grade;
    // The fit of the blank on the plant's widths; none when the calculation refused its inputs.
    std::optional<DeckleFit> fit;
};

// Calculates the request (core::calculate), quotes the grade for the box and fits the blank on the
// plant's widths, the blanks counted as the order needs them (orderPieces).
CalcReport runCalcReport(const CalcRequest& request, const GradeQuoteInputs& grade,
                         const DeckleSettings& plant);

// The JSON object of `welmora calc`, in its member order: style, typeIndex, unit, message, area, total,
// expandSize, cutSize, volume, formulaText, edge, sizeText, orderSizeText, limitMessage (results null
// when the calculation has a message), then the grade members (grade, boardGsm, materialPerM2,
// boardPricePerM2, caliperMm, boxWeightKg, orderWeightKg, ect, bct, requiredBct, safetyFactor; null where
// they cannot be computed) and "deckleFit" (the best candidate, null without one).
Json calcReportJson(const CalcReport& report);

} // namespace welmora
