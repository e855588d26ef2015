#include "core/corrugator/deckle_quote.h"

#include "core/box/box_metrics.h"
#include "core/box/crease_rule.h"
#include "core/units/decimal.h"

namespace welmora {

DeckleQuote quoteDeckle(const CalcRequest& request, const CalcOutcome& outcome,
                        const DeckleSettings& settings)
{
    DeckleQuote quote;
    quote.mode = settings.chargeMode;
    const BoxMetrics& m = outcome.metrics;
    quote.area = m.area;
    quote.total = m.total;
    quote.formulaText = m.formulaText;
    if (outcome.message)
        return quote;
    quote.pieces = orderPieces(request.style, request.continuousCrease, outcome.quantity);
    quote.fit = fitDeckles(m.cutSize, m.expandSize, quote.pieces, settings);
    if (const DeckleCandidate* best = quote.fit.best(); best && quote.charged()) {
        quote.area = best->chargedAreaM2 * outcome.quantity * m.blanksPerBox;
        quote.total = outcome.unitPrice * quote.area;
        quote.formulaText = chargedFormulaText(*best, m.expandSize, m.blanksPerBox);
    }
    return quote;
}

std::string chargedFormulaText(const DeckleCandidate& candidate, double expandCm, int blanksPerBox)
{
    return "门幅 " + formulaNumber(candidate.deckleMm / 10.0) + " ÷ " + std::to_string(candidate.outs) +
           "开 × 展开 " + formulaNumber(expandCm) + " ÷ 10000 × 数量" +
           (blanksPerBox > 1 ? " × " + std::to_string(blanksPerBox) : std::string()) + "（" +
           kChargeDeckleLabel + "）";
}

Json deckleQuotePayload(const DeckleQuote& quote)
{
    const DeckleCandidate* best = quote.fit.best();
    if (!best)
        return nullptr;
    Json json = deckleCandidateJson(*best);
    json["priceMode"] = chargeModeLabel(quote.mode);
    json["quotedArea"] = quote.area;
    json["quotedTotal"] = quote.total;
    return json;
}

std::optional<DeckleCandidate> deckleFitFromPayload(const Json& payload)
{
    if (!payload.is_object())
        return std::nullopt;
    const auto it = payload.find("deckleFit");
    if (it == payload.end() || !it->is_object())
        return std::nullopt;
    const Json& fit = *it;
    const auto number = [&](const char* key) -> std::optional<double> {
        const auto member = fit.find(key);
        if (member == fit.end() || !member->is_number())
            return std::nullopt;
        return member->get<double>();
    };
    const auto deckle = number("deckleMm");
    const auto outs = number("outs");
    if (!deckle || !outs || !(*deckle > 0) || !(*outs >= 1) || *deckle > kMaxDeckleMm ||
        *outs > kMaxOutsLimit)
        return std::nullopt;
    DeckleCandidate c;
    c.deckleMm = static_cast<int>(*deckle);
    c.outs = static_cast<int>(*outs);
    c.trimCm = number("trimCm").value_or(0);
    c.trimPercent = number("trimPercent").value_or(0);
    c.chargedAreaM2 = number("chargedAreaM2").value_or(0);
    c.netAreaM2 = number("netAreaM2").value_or(0);
    c.runLengthM = number("runLengthM").value_or(0);
    return c;
}

std::optional<DeckleCandidate> recordDeckleFit(const RecordValues& record)
{
    if (!record.payloadJson)
        return std::nullopt;
    return deckleFitFromPayload(Json::parse(*record.payloadJson, nullptr, false));
}

} // namespace welmora
