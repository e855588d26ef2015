#include "core/board/inline_grade.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"

#include <vector>

namespace welmora {

namespace {

// Full-width ASCII forms (U+FF01 … U+FF5E) and the ideographic space as their ASCII forms; everything
// else byte for byte. The ideographic full stop stays, since the number reader takes it as a point.
std::string foldFullWidth(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        if (i + 2 < text.size() && byte(i) == 0xEF && (byte(i + 1) == 0xBC || byte(i + 1) == 0xBD)) {
            const unsigned cp = 0xF000u | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
            if (cp >= 0xFF01 && cp <= 0xFF5E) {
                out += static_cast<char>(cp - 0xFEE0);
                i += 2;
                continue;
            }
        }
        if (i + 2 < text.size() && byte(i) == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
            out += ' ';
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string quoted(std::string_view text)
{
    return "「" + std::string(text) + "」";
}

// One layer's text → its layer, or the message (without the layer's label).
Expected<GradeLayer> parseLayer(std::string_view text)
{
    GradeLayer layer;
    layer.paper.name = std::string(text);
    std::string_view rest = text;
    std::optional<std::string_view> crushText;
    if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        crushText = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    std::optional<std::string_view> priceText;
    if (const auto at = rest.find('@'); at != std::string_view::npos) {
        priceText = rest.substr(at + 1);
        rest = rest.substr(0, at);
    }
    std::string_view grammageText = trimView(rest);
    std::size_t letters = 0;
    while (letters < grammageText.size() && isAsciiLetter(grammageText[grammageText.size() - 1 - letters]))
        ++letters;
    if (letters > 1 && !parseUserNumber(grammageText.substr(0, grammageText.size() - letters)))
        return Expected<GradeLayer>::failure("克重" + quoted(grammageText) + "不是数字");
    if (letters > 1)
        return Expected<GradeLayer>::failure(
            "一层只能写一个楞型字母（双瓦楞写成五层，如 170/120B/120/120C/170）");
    if (letters == 1) {
        layer.flute = *normalizeFluteLetter(grammageText.substr(grammageText.size() - 1));
        grammageText = trimView(grammageText.substr(0, grammageText.size() - 1));
    }
    const auto grammage = parseUserNumber(grammageText);
    if (!grammage)
        return Expected<GradeLayer>::failure("克重" + quoted(grammageText) + "不是数字");
    layer.paper.grammage = *grammage;
    if (priceText) {
        const auto price = parseUserNumber(*priceText);
        if (!price)
            return Expected<GradeLayer>::failure("吨价" + quoted(trimView(*priceText)) + "不是数字");
        layer.paper.pricePerTon = *price;
    }
    if (crushText) {
        const auto crush = parseUserNumber(*crushText);
        if (!crush)
            return Expected<GradeLayer>::failure("环压" + quoted(trimView(*crushText)) + "不是数字");
        layer.paper.ringCrushN = *crush;
    }
    return layer;
}

} // namespace

Expected<BoardGrade> parseInlineGrade(std::string_view text, const FluteTable& flutes)
{
    const std::string folded = foldFullWidth(text);
    BoardGrade grade;
    grade.name = trim(folded);
    if (grade.name.empty())
        return Expected<BoardGrade>::failure("材质为空：按外到内写各层，如 170@5000/120C@3000/170@4000");
    const auto parts = split(grade.name, '/');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = trimView(parts[i]);
        if (part.empty())
            return Expected<BoardGrade>::failure(layerLabel(i) + "为空");
        auto layer = parseLayer(part);
        if (!layer)
            return Expected<BoardGrade>::failure(layerLabel(i) + quoted(part) + "：" + layer.error());
        grade.layers.push_back(std::move(layer).value());
    }
    if (const auto message = validateGrade(grade, flutes))
        return Expected<BoardGrade>::failure(*message);
    return grade;
}

Expected<FluteTable> applyTakeUpOverrides(const FluteTable& flutes, std::string_view text)
{
    std::string folded = foldFullWidth(text);
    // The Chinese comma separates entries too.
    for (std::size_t at; (at = folded.find("，")) != std::string::npos;)
        folded.replace(at, std::string_view("，").size(), ",");
    FluteTable table = flutes;
    for (const std::string_view raw : split(folded, ',')) {
        const std::string_view entry = trimView(raw);
        const auto eq = entry.find('=');
        if (eq == std::string_view::npos)
            return Expected<FluteTable>::failure("楞率" + quoted(entry) + "应写成 楞型=楞率，如 C=1.50");
        const std::string_view letterText = trimView(entry.substr(0, eq));
        const auto letter = normalizeFluteLetter(letterText);
        const Flute* known = letter ? table.find(*letter) : nullptr;
        if (!known)
            return Expected<FluteTable>::failure("楞率" + quoted(entry) + "：楞型 " +
                                                 std::string(letterText) + " 不在楞型表中（" +
                                                 table.letterList() + "）");
        const auto factor = parseUserNumber(entry.substr(eq + 1));
        if (!factor)
            return Expected<FluteTable>::failure("楞率" + quoted(entry) + "：" +
                                                 quoted(trimView(entry.substr(eq + 1))) + "不是数字");
        Flute flute = *known;
        flute.takeUpFactor = *factor;
        if (const auto message = validateFlute(flute))
            return Expected<FluteTable>::failure("楞率" + quoted(entry) + "：" + *message);
        table.set(flute);
    }
    return table;
}

} // namespace welmora
