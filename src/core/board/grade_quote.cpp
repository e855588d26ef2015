#include "core/board/grade_quote.h"

#include <algorithm>

namespace welmora {

std::optional<QuotedBox> quotedBox(const CalcOutcome& outcome)
{
    if (outcome.message)
        return std::nullopt;
    return QuotedBox{outcome.input.length,        outcome.input.width,     outcome.input.height,
                     outcome.metrics.expandSize,  outcome.metrics.cutSize, outcome.quantity,
                     outcome.metrics.blanksPerBox};
}

bool GradeQuote::hasStrength() const
{
    return ectMeasured || caliperMeasured || stack.grossKg || stack.stackHeightM || stack.storageDays ||
           stack.k;
}

double stackK(const StackInputs& stack, const StorageFactors& factors)
{
    if (stack.k)
        return *stack.k;
    return storageFactor(stack.storageDays.value_or(0), factors);
}

GradeQuote quoteGrade(const GradeQuoteInputs& inputs, const std::optional<QuotedBox>& box)
{
    GradeQuote quote;
    quote.grade = inputs.grade;
    quote.stack = inputs.stack;
    quote.k = stackK(inputs.stack, inputs.factors);
    if (inputs.grade) {
        for (const GradeLayer& layer : inputs.grade->layers) {
            if (!layer.isFlute())
                continue;
            const Flute* flute = inputs.flutes.find(layer.flute);
            const bool listed = std::any_of(quote.flutes.begin(), quote.flutes.end(),
                                            [&](const Flute& f) { return f.letter == layer.flute; });
            if (flute && !listed)
                quote.flutes.push_back(*flute);
        }
        if (auto figures = computeBoardFigures(*inputs.grade, inputs.flutes))
            quote.figures = std::move(figures).value();
    }
    const auto& figures = quote.figures;
    if (figures && box) {
        quote.boxWeightKg = box->blanks * boxWeightKg(box->expandCm, box->cutCm, figures->grammage);
        quote.orderWeightKg = *quote.boxWeightKg * box->quantity;
    }

    quote.ectMeasured = inputs.measuredEctNPerM.has_value();
    quote.ectNPerM = inputs.measuredEctNPerM;
    if (!quote.ectNPerM && figures && figures->ectNPerCm)
        quote.ectNPerM = ectNPerM(*figures->ectNPerCm);
    quote.caliperMeasured = inputs.measuredCaliperMm.has_value();
    quote.caliperMm = inputs.measuredCaliperMm;
    if (!quote.caliperMm && figures)
        quote.caliperMm = figures->caliperMm;
    if (quote.ectNPerM && quote.caliperMm && box)
        quote.bctN = mcKeeBct(*quote.ectNPerM, *quote.caliperMm, box->lengthCm, box->widthCm);

    if (inputs.stack.grossKg && inputs.stack.stackHeightM && box) {
        const StackLoad stack{*inputs.stack.grossKg, *inputs.stack.stackHeightM, box->heightCm / 100,
                              quote.k};
        const auto load = stackLoad(stack);
        const auto required = stackingRequirement(stack);
        if (load && required) {
            quote.loadN = *load;
            quote.requiredN = *required;
        } else {
            quote.stackMessage = load ? required.error() : load.error();
        }
    }
    if (quote.bctN && quote.loadN)
        quote.safetyFactor = safetyFactor(*quote.bctN, *quote.loadN);
    return quote;
}

SafetyLevel safetyLevel(double safetyFactor, double k)
{
    if (safetyFactor >= k)
        return SafetyLevel::sufficient;
    if (safetyFactor >= 1)
        return SafetyLevel::marginal;
    return SafetyLevel::insufficient;
}

} // namespace welmora
