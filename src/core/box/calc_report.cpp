#include "core/box/calc_report.h"

#include "core/box/box_metrics.h"
#include "core/box/crease_rule.h"
#include "core/box/limit_check.h"
#include "core/box/paper_box_type.h"

namespace welmora {

namespace {

Json optionalNumber(const std::optional<double>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

void appendGradeMembers(Json& out, const GradeQuote& quote)
{
    const auto& figures = quote.figures;
    const std::optional<double> gsm = figures ? std::optional<double>(figures->grammage) : std::nullopt;
    out["grade"] = quote.grade ? Json(quote.grade->name) : Json(nullptr);
    out["boardGsm"] = optionalNumber(gsm);
    out["materialPerM2"] = optionalNumber(figures ? figures->materialPerM2 : std::nullopt);
    out["boardPricePerM2"] = optionalNumber(figures ? figures->boardPricePerM2 : std::nullopt);
    out["caliperMm"] = optionalNumber(quote.caliperMm);
    out["boxWeightKg"] = optionalNumber(quote.boxWeightKg);
    out["orderWeightKg"] = optionalNumber(quote.orderWeightKg);
    out["ect"] = optionalNumber(quote.ectNPerM);
    out["bct"] = optionalNumber(quote.bctN);
    out["requiredBct"] = optionalNumber(quote.requiredN);
    out["safetyFactor"] = optionalNumber(quote.safetyFactor);
}

} // namespace

CalcReport runCalcReport(const CalcRequest& request, const GradeQuoteInputs& grade,
                         const DeckleSettings& plant)
{
    CalcReport report;
    report.request = request;
    report.outcome = calculate(request);
    report.grade = quoteGrade(grade, quotedBox(report.outcome));
    if (!report.outcome.message) {
        const BoxMetrics& metrics = report.outcome.metrics;
        report.fit =
            fitDeckles(metrics.cutSize, metrics.expandSize,
                       orderPieces(request.style, request.continuousCrease, report.outcome.quantity), plant);
    }
    return report;
}

Json calcReportJson(const CalcReport& report)
{
    const CalcRequest& request = report.request;
    const LengthUnit unit = request.unit;
    const auto& message = report.outcome.message;
    const auto& limitMessage = report.outcome.limitMessage;
    const BoxMetrics& metrics = report.outcome.metrics;

    // A rejected calculation has no results: only its message, never a number that is not finite.
    const auto number = [&](double v) { return message ? Json(nullptr) : Json(v); };
    const auto words = [&](const std::string& t) { return message ? Json(nullptr) : Json(t); };
    Json out = Json::object();
    out["style"] = title(request.style);
    out["typeIndex"] = position(request.style);
    out["unit"] = unitName(unit);
    out["message"] = message ? Json(*message) : Json(nullptr);
    out["area"] = number(metrics.area);
    out["total"] = number(metrics.total);
    out["expandSize"] = number(metrics.expandSize);
    out["cutSize"] = number(metrics.cutSize);
    out["volume"] = number(metrics.volume);
    out["formulaText"] = words(metrics.formulaText);
    out["edge"] = number(metrics.edge);
    out["sizeText"] = words(resultSizeText(unit, metrics));
    out["orderSizeText"] = words(buildOrderSizeText(unit, metrics.cutSize, metrics.expandSize));
    out["limitMessage"] = limitMessage ? Json(*limitMessage) : Json(nullptr);
    appendGradeMembers(out, report.grade);
    const DeckleCandidate* best = report.fit ? report.fit->best() : nullptr;
    out["deckleFit"] = best ? deckleCandidateJson(*best) : Json(nullptr);
    return out;
}

} // namespace welmora
