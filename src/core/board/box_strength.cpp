#include "core/board/box_strength.h"

#include <cmath>

namespace welmora {

double storageFactor(double storageDays, const StorageFactors& factors)
{
    if (storageDays < factors.mediumFromDays)
        return factors.shortK;
    if (storageDays <= factors.mediumToDays)
        return factors.mediumK;
    return factors.longK;
}

double ectNPerM(double ectNPerCm)
{
    return ectNPerCm * 100;
}

double mcKeeBct(double ectNPerM, double caliperMm, double lengthCm, double widthCm)
{
    const double caliperM = caliperMm / 1000;
    const double perimeterM = 2 * (lengthCm + widthCm) / 100;
    return kMcKeeConstant * ectNPerM * std::sqrt(caliperM * perimeterM);
}

Expected<double> stackLoad(const StackLoad& load)
{
    const auto finite = [](double v) { return std::isfinite(v); };
    if (!finite(load.grossKgPerBox) || load.grossKgPerBox <= 0)
        return Expected<double>::failure("单箱毛重应大于 0 kg");
    if (!finite(load.boxHeightM) || load.boxHeightM <= 0)
        return Expected<double>::failure("箱高应大于 0");
    if (!finite(load.stackHeightM) || load.stackHeightM <= load.boxHeightM)
        return Expected<double>::failure("堆码高度应高于一个箱子的高度");
    if (!finite(load.k) || load.k < 1)
        return Expected<double>::failure("安全系数 K 应不小于 1");
    const double boxesAbove = load.stackHeightM / load.boxHeightM - 1;
    return load.grossKgPerBox * boxesAbove * kGravity;
}

Expected<double> stackingRequirement(const StackLoad& load)
{
    const Expected<double> onBottom = stackLoad(load);
    if (!onBottom)
        return onBottom;
    return load.k * *onBottom;
}

std::optional<double> safetyFactor(double bctN, double loadN)
{
    if (!(bctN > 0) || !(loadN > 0) || !std::isfinite(bctN) || !std::isfinite(loadN))
        return std::nullopt;
    return bctN / loadN;
}

std::optional<GradeChoice> cheapestSufficientGrade(const std::vector<BoardGrade>& grades,
                                                   const FluteTable& flutes, double lengthCm, double widthCm,
                                                   double loadN, double k)
{
    std::optional<GradeChoice> best;
    for (std::size_t i = 0; i < grades.size(); ++i) {
        const auto figures = computeBoardFigures(grades[i], flutes);
        if (!figures || !figures->boardPricePerM2 || !figures->ectNPerCm)
            continue;
        const double bct = mcKeeBct(ectNPerM(*figures->ectNPerCm), figures->caliperMm, lengthCm, widthCm);
        const auto safety = safetyFactor(bct, loadN);
        if (!safety || *safety < k)
            continue;
        if (!best || *figures->boardPricePerM2 < best->boardPricePerM2)
            best = GradeChoice{i, *figures->boardPricePerM2, *safety};
    }
    return best;
}

} // namespace welmora
