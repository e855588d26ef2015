#include "core/board/board_grade.h"

#include "core/base/text_utils.h"

#include <cmath>

namespace welmora {

namespace {

// The ring crush is measured on a strip of 15.2 cm; dividing by its length gives N per cm of edge.
constexpr double kRingCrushStripCm = 15.2;

bool inRange(double value, double low, double high, bool lowIncluded)
{
    return std::isfinite(value) && (lowIncluded ? value >= low : value > low) && value <= high;
}

} // namespace

std::string layerLabel(std::size_t index)
{
    return "第" + std::to_string(index + 1) + "层";
}

std::optional<std::string> validatePaper(const Paper& paper)
{
    static_assert(kMaxGrammage == 1000 && kMaxPricePerTon == 1e6 && kMaxRingCrushN == 1e5,
                  "the messages below name these limits");
    const std::string name = trim(paper.name);
    if (name.empty())
        return std::string("纸张名称不能为空");
    if (!inRange(paper.grammage, 0, kMaxGrammage, false))
        return "纸张 " + name + " 的克重应大于 0 且不超过 1000 g/m²";
    if (paper.pricePerTon && !inRange(*paper.pricePerTon, 0, kMaxPricePerTon, true))
        return "纸张 " + name + " 的吨价应在 0 到 1000000 元/吨之间";
    if (paper.ringCrushN && !inRange(*paper.ringCrushN, 0, kMaxRingCrushN, false))
        return "纸张 " + name + " 的环压强度应大于 0 且不超过 100000 N";
    return std::nullopt;
}

std::optional<std::string> validateGrade(const BoardGrade& grade, const FluteTable& flutes)
{
    if (trim(grade.name).empty())
        return std::string("材质名称不能为空");
    const auto& layers = grade.layers;
    if (layers.empty())
        return std::string("材质至少要有面纸、一层瓦楞和里纸");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const GradeLayer& layer = layers[i];
        if (i >= kMaxGradeLayers)
            return layerLabel(i) + "：纸板最多 7 层（三层、五层或七层）";
        // A letter that is no flute is named first: it is more likely a typing mistake ("17o") than a
        // layer in the wrong place.
        if (layer.isFlute() && !flutes.find(layer.flute))
            return layerLabel(i) + "：楞型 " + layer.flute + " 不在楞型表中（" + flutes.letterList() + "）";
        // Outside first: odd positions (第1、3、5、7层) are flat, even ones are flutes.
        const bool fluteExpected = i % 2 == 1;
        if (fluteExpected && !layer.isFlute())
            return layerLabel(i) + "应为瓦楞层：在克重后写楞型字母，如 120C";
        if (!fluteExpected && layer.isFlute())
            return layerLabel(i) + "应为平面层（面纸、芯纸或里纸），不带楞型字母";
        if (const auto message = validatePaper(layer.paper))
            return layerLabel(i) + "：" + *message;
    }
    if (layers.size() == 1)
        return layerLabel(0) + "之后缺少瓦楞层和里纸";
    if (layers.size() % 2 == 0)
        return layerLabel(layers.size() - 1) + "是瓦楞层，其后缺少里纸（平面层）";
    if (!inRange(grade.materialShare, 0, 1, false))
        return std::string("材料占比应大于 0 且不超过 1");
    return std::nullopt;
}

Expected<BoardFigures> computeBoardFigures(const BoardGrade& grade, const FluteTable& flutes)
{
    if (const auto message = validateGrade(grade, flutes))
        return Expected<BoardFigures>::failure(*message);
    BoardFigures figures;
    double material = 0;
    bool priced = true;
    double ringCrush = 0;
    bool crushKnown = true;
    for (const GradeLayer& layer : grade.layers) {
        const Flute* flute = layer.isFlute() ? flutes.find(layer.flute) : nullptr;
        // A flute layer uses take-up × its length of paper per metre of board.
        const double factor = flute ? flute->takeUpFactor : 1.0;
        figures.grammage += layer.paper.grammage * factor;
        if (flute)
            figures.caliperMm += flute->caliperMm;
        if (layer.paper.pricePerTon)
            material += layer.paper.grammage * *layer.paper.pricePerTon * factor / 1e6;
        else
            priced = false;
        if (layer.paper.ringCrushN)
            ringCrush += *layer.paper.ringCrushN * factor;
        else
            crushKnown = false;
    }
    if (priced) {
        figures.materialPerM2 = material;
        figures.boardPricePerM2 = material / grade.materialShare;
    }
    if (crushKnown)
        figures.ectNPerCm = ringCrush / kRingCrushStripCm;
    return figures;
}

double blankAreaM2(double expandCm, double cutCm)
{
    return expandCm * cutCm / 10000;
}

double boxWeightKg(double expandCm, double cutCm, double boardGsm)
{
    return blankAreaM2(expandCm, cutCm) * boardGsm / 1000;
}

} // namespace welmora
