#include "core/corrugator/deckle_combine.h"

#include "core/base/text_utils.h"
#include "core/box/crease_rule.h"
#include "core/records/record_grade.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace welmora {

namespace {

constexpr long long kMicrometresPerMm = 1000;
constexpr long long kMicrometresPerCm = 10000;
constexpr double kLargestCm = 1e7;

bool usable(const CombineBlank& b)
{
    return b.widthCm > 0 && b.lengthCm > 0 && b.widthCm <= kLargestCm && b.lengthCm <= kLargestCm &&
           b.pieces > 0;
}

long long micrometres(double cm)
{
    return std::max(1LL, std::llround(cm * kMicrometresPerCm));
}

long long runsOf(long long pieces, long long outs)
{
    return (pieces + outs - 1) / outs;
}

std::string areaText(const std::optional<double>& area)
{
    return area ? formatFixed(*area, 2) + " ㎡" : std::string("无合适门幅");
}

} // namespace

std::optional<CombinedPlan> combineDeckles(const CombineBlank& first, const CombineBlank& second,
                                           const DeckleSettings& settings)
{
    if (!usable(first) || !usable(second))
        return std::nullopt;
    const long long w1 = micrometres(first.widthCm);
    const long long w2 = micrometres(second.widthCm);
    const long long l1 = micrometres(first.lengthCm);
    const long long l2 = micrometres(second.lengthCm);
    const long long minTrim = std::llround(std::max(0.0, settings.minTrimMm) * kMicrometresPerMm);
    std::optional<CombinedPlan> best;
    __int128 bestCharge = 0; // d (mm) × run length (µm)
    for (const int deckleMm : settings.decklesMm) {
        const long long room = deckleMm * kMicrometresPerMm - minTrim;
        for (long long n1 = 1; n1 < settings.maxOuts && n1 * w1 + w2 <= room; ++n1) {
            for (long long n2 = 1; n1 + n2 <= settings.maxOuts && n1 * w1 + n2 * w2 <= room; ++n2) {
                const long long run = std::max(runsOf(first.pieces, n1) * l1, runsOf(second.pieces, n2) * l2);
                const __int128 charge = static_cast<__int128>(deckleMm) * run;
                if (best && (charge > bestCharge || (charge == bestCharge && deckleMm >= best->deckleMm)))
                    continue;
                bestCharge = charge;
                CombinedPlan plan;
                plan.deckleMm = deckleMm;
                plan.outs1 = static_cast<int>(n1);
                plan.outs2 = static_cast<int>(n2);
                plan.trimCm =
                    static_cast<double>(deckleMm * kMicrometresPerMm - n1 * w1 - n2 * w2) / kMicrometresPerCm;
                plan.runLengthM = static_cast<double>(run) / (kMicrometresPerCm * 100);
                plan.chargedAreaM2 = deckleMm / 1000.0 * plan.runLengthM;
                best = plan;
            }
        }
    }
    return best;
}

std::optional<double> separateChargedAreaM2(const CombineBlank& blank, const DeckleSettings& settings)
{
    const DeckleFit fit = fitDeckles(blank.widthCm, blank.lengthCm, blank.pieces, settings);
    const DeckleCandidate* best = fit.best();
    if (!best)
        return std::nullopt;
    return best->deckleMm / 1000.0 * best->runLengthM;
}

bool sameBoard(const RecordValues& first, const RecordValues& second)
{
    const std::optional<BoardGrade> a = recordGradeQuote(first).grade;
    const std::optional<BoardGrade> b = recordGradeQuote(second).grade;
    if (a && b) {
        // The papers by name and grammage and the flutes; prices are what the plant charges, not the board.
        const auto board = [](const BoardGrade& grade) {
            std::vector<std::tuple<std::string, double, std::string>> layers;
            for (const GradeLayer& layer : grade.layers)
                layers.emplace_back(trim(layer.paper.name), layer.paper.grammage, layer.flute);
            return layers;
        };
        return board(*a) == board(*b);
    }
    return trim(first.material) == trim(second.material);
}

CombineBlank recordBlank(const RecordValues& record)
{
    const PaperBoxType style = recordBoxStyle(record.boxType, record.continuousCrease);
    return {record.cutSize, record.expandSize, orderPieces(style, record.continuousCrease, record.quantity)};
}

Expected<CombinedReport> combineRecords(const std::vector<RecordValues>& records,
                                        const DeckleSettings& settings, LengthUnit unit)
{
    if (records.size() != 2)
        return Expected<CombinedReport>::failure(kCombineNeedsTwoMessage);
    if (!sameBoard(records[0], records[1]))
        return Expected<CombinedReport>::failure(kCombineGradeMessage);
    const CombineBlank a = recordBlank(records[0]);
    const CombineBlank b = recordBlank(records[1]);
    const auto plan = combineDeckles(a, b, settings);
    if (!plan)
        return Expected<CombinedReport>::failure(kCombineNoFitMessage);
    CombinedReport report;
    report.plan = *plan;
    report.separate1 = separateChargedAreaM2(a, settings);
    report.separate2 = separateChargedAreaM2(b, settings);
    const auto size = [&](const CombineBlank& blank) {
        return formatLength(unit, fromCm(blank.widthCm, unit)) + unitLabel(unit) + " × " +
               std::to_string(blank.pieces) + " 片";
    };
    report.lines.push_back("拼版：门幅 " + deckleWidthText(plan->deckleMm, unit) + "，" + size(a) + " " +
                           std::to_string(plan->outs1) + "开 + " + size(b) + " " +
                           std::to_string(plan->outs2) + "开，修边 " +
                           formatLength(unit, fromCm(plan->trimCm, unit)) + unitLabel(unit));
    report.lines.push_back("拼版走纸 " + formatFixed(plan->runLengthM, 1) + " m，计价面积 " +
                           formatFixed(plan->chargedAreaM2, 2) + " ㎡");
    const bool both = report.separate1 && report.separate2;
    report.lines.push_back(
        "分开下单计价面积：" + areaText(report.separate1) + " + " + areaText(report.separate2) +
        (both ? " = " + formatFixed(*report.separate1 + *report.separate2, 2) + " ㎡" : ""));
    if (both) {
        const double saved = *report.separate1 + *report.separate2 - plan->chargedAreaM2;
        report.lines.push_back(saved > 0 ? "拼版少计 " + formatFixed(saved, 2) + " ㎡"
                                         : "拼版不比分开下单省料");
    }
    return report;
}

} // namespace welmora
