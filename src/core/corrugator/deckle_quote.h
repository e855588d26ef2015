#pragma once

#include "core/base/json.h"
#include "core/box/calculation.h"
#include "core/corrugator/deckle_fit.h"
#include "core/records/record_values.h"

#include <optional>
#include <string>

namespace welmora {

// A calculation priced by the price mode: the width fit of its blank and, when the board is priced by the
// width the plant charges ("按门幅计价") and a width fits, the area and total by the charged area A_c.
// The calculator's area counts one blank per box (expanded length × cut width × quantity), so the
// charged area replaces only the blank: A_c × quantity. Without a fit, or priced by net area, the area,
// total and formula stay the calculation's own.
struct DeckleQuote
{
    DeckleFit fit;
    DeckleChargeMode mode = DeckleChargeMode::netArea;
    long long pieces = 0; // the blanks to order: twice the boxes for a box made in halves
    double area = 0;      // m², as priced
    double total = 0;     // ¥, as priced
    std::string formulaText;

    // The area and total are by the charged width.
    bool charged() const { return mode == DeckleChargeMode::deckle && fit.best(); }
};

// The fit of an outcome whose inputs are accepted (no validation message); an outcome with a message has
// no fit and keeps its own figures.
DeckleQuote quoteDeckle(const CalcRequest& request, const CalcOutcome& outcome,
                        const DeckleSettings& settings);

// The formula line of the charged price: "门幅 220 ÷ 3开 × 展开 204 ÷ 10000 × 数量（按门幅计价）", lengths in
// cm.
std::string chargedFormulaText(const DeckleCandidate& candidate, double expandCm, int blanksPerBox = 1);

// What a saved record keeps of the fit it was quoted with: the best candidate's members, then
// "priceMode", "quotedArea" (m²) and "quotedTotal" (¥); null when no width fits.
Json deckleQuotePayload(const DeckleQuote& quote);

// The fit kept in a record's payload ("deckleFit"), when there is one that reads back: the candidate's
// members with a width and outs above 0.
std::optional<DeckleCandidate> deckleFitFromPayload(const Json& payload);
// The same from a stored record's payload text; none for a record without one or with a text that is not
// JSON (records saved before the fit existed).
std::optional<DeckleCandidate> recordDeckleFit(const RecordValues& record);

} // namespace welmora
