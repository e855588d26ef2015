#include "core/board/grade_library_input.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"

#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

// A number a field must hold, or the message naming the field.
Expected<double> requiredNumber(std::string_view text, const std::string& what)
{
    if (trimView(text).empty())
        return Expected<double>::failure("请填写" + what);
    const auto number = parseUserNumber(text, true);
    if (!number || !std::isfinite(*number))
        return Expected<double>::failure(what + "不是数字：" + trim(text));
    return *number;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

Expected<Paper> readPaperTexts(const PaperTexts& texts)
{
    Paper paper;
    paper.name = trim(texts.name);
    if (paper.name.empty())
        return Expected<Paper>::failure("纸张名称不能为空");
    const auto grammage = requiredNumber(texts.grammage, "纸张 " + paper.name + " 的克重");
    if (!grammage)
        return Expected<Paper>::failure(grammage.error());
    paper.grammage = *grammage;
    const auto price = requiredNumber(texts.pricePerTon, "纸张 " + paper.name + " 的吨价");
    if (!price)
        return Expected<Paper>::failure(price.error());
    paper.pricePerTon = *price;
    if (!trimView(texts.ringCrushN).empty()) {
        const auto crush = requiredNumber(texts.ringCrushN, "纸张 " + paper.name + " 的环压强度");
        if (!crush)
            return Expected<Paper>::failure(crush.error());
        paper.ringCrushN = *crush;
    }
    if (const auto message = validatePaper(paper))
        return Expected<Paper>::failure(*message);
    return paper;
}

Expected<Flute> readFluteTexts(const FluteTexts& texts)
{
    const auto letter = normalizeFluteLetter(trim(texts.letter));
    if (!letter)
        return Expected<Flute>::failure("楞型应为一个英文字母，如 C");
    Flute flute;
    flute.letter = *letter;
    const auto factor = requiredNumber(texts.takeUpFactor, "楞型 " + flute.letter + " 的楞率");
    if (!factor)
        return Expected<Flute>::failure(factor.error());
    flute.takeUpFactor = *factor;
    const auto caliper = requiredNumber(texts.caliperMm, "楞型 " + flute.letter + " 的楞高");
    if (!caliper)
        return Expected<Flute>::failure(caliper.error());
    flute.caliperMm = *caliper;
    if (const auto message = validateFlute(flute))
        return Expected<Flute>::failure(*message);
    return flute;
}

Expected<std::vector<LayerChoice>> readLayerText(std::string_view text, const std::vector<NamedPaper>& papers)
{
    using Result = Expected<std::vector<LayerChoice>>;
    std::string folded = replaceAll(std::string(text), "／", "/");
    folded = replaceAll(folded, "（", "(");
    folded = replaceAll(folded, "）", ")");
    if (trim(folded).empty())
        return Result::failure("请按由外到内写出各层纸张，用 / 分开，如 K250/瓦楞140(C)/K250");
    std::vector<LayerChoice> layers;
    std::size_t start = 0;
    for (std::size_t index = 0;; ++index) {
        const std::size_t end = folded.find('/', start);
        std::string part =
            trim(std::string_view(folded).substr(start, end == std::string::npos ? end : end - start));
        const std::string label = layerLabel(index);
        LayerChoice layer;
        if (!part.empty() && part.back() == ')') {
            const std::size_t open = part.rfind('(');
            if (open == std::string::npos)
                return Result::failure(label + "：括号不成对：" + part);
            const auto letter =
                normalizeFluteLetter(trim(std::string_view(part).substr(open + 1, part.size() - open - 2)));
            if (!letter)
                return Result::failure(label + "：括号里应为楞型字母，如 (C)");
            layer.flute = *letter;
            part = trim(std::string_view(part).substr(0, open));
        }
        if (part.empty())
            return Result::failure(label + "：缺少纸张名称");
        const auto found = std::find_if(papers.begin(), papers.end(),
                                        [&](const NamedPaper& paper) { return trim(paper.name) == part; });
        if (found == papers.end())
            return Result::failure(label + "：材质库中没有纸张 " + part);
        layer.paperId = found->id;
        layers.push_back(std::move(layer));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The alternation in this notation's words; the grade model's own messages speak of the command
    // line's grammage notation ("120C").
    const bool anyFlute = std::any_of(layers.begin(), layers.end(),
                                      [](const LayerChoice& layer) { return !layer.flute.empty(); });
    if (!anyFlute)
        return Result::failure("材质中没有瓦楞层：在瓦楞纸的名称后写楞型，如 瓦楞140(C)");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const bool fluteExpected = i % 2 == 1;
        if (fluteExpected && layers[i].flute.empty())
            return Result::failure(layerLabel(i) + "应为瓦楞层：在纸名后写楞型，如 瓦楞140(C)");
        if (!fluteExpected && !layers[i].flute.empty())
            return Result::failure(layerLabel(i) + "应为平面层（面纸、芯纸或里纸），不带楞型");
    }
    return layers;
}

std::string layerText(const std::vector<LayerChoice>& layers, const std::vector<NamedPaper>& papers)
{
    std::string text;
    for (const LayerChoice& layer : layers) {
        if (!text.empty())
            text += "/";
        const auto found = std::find_if(papers.begin(), papers.end(),
                                        [&](const NamedPaper& paper) { return paper.id == layer.paperId; });
        text += found == papers.end() ? std::string("?") : trim(found->name);
        if (!layer.flute.empty())
            text += "(" + layer.flute + ")";
    }
    return text;
}

Expected<double> readMaterialShare(std::string_view text)
{
    std::string typed = trim(text);
    bool percent = false;
    for (std::string_view sign : {std::string_view("%"), std::string_view("％")}) {
        if (typed.size() >= sign.size() &&
            typed.compare(typed.size() - sign.size(), sign.size(), sign) == 0) {
            typed = trim(std::string_view(typed).substr(0, typed.size() - sign.size()));
            percent = true;
            break;
        }
    }
    const auto number = requiredNumber(typed, "材料占比");
    if (!number)
        return number;
    const double share = percent ? *number / 100 : *number;
    if (!(share > 0 && share <= 1))
        return Expected<double>::failure("材料占比应大于 0 且不超过 1（或 100%）");
    return share;
}

std::string copyName(const std::string& name, const std::vector<std::string>& taken)
{
    const std::string base = trim(name) + " 副本";
    const auto isTaken = [&](const std::string& candidate) {
        return std::find(taken.begin(), taken.end(), candidate) != taken.end();
    };
    if (!isTaken(base))
        return base;
    for (int n = 2;; ++n) {
        const std::string candidate = base + std::to_string(n);
        if (!isTaken(candidate))
            return candidate;
    }
}

} // namespace welmora
