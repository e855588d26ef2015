#include "core/board/flute_table.h"

#include "core/base/text_utils.h"

#include <cmath>

namespace welmora {

FluteTable FluteTable::defaults()
{
    return FluteTable({
        {"A", 1.55, 4.8},
        {"C", 1.45, 3.8},
        {"B", 1.35, 2.8},
        {"E", 1.27, 1.5},
        {"F", 1.22, 0.8},
    });
}

FluteTable::FluteTable(std::vector<Flute> flutes) : m_flutes(std::move(flutes)) {}

const Flute* FluteTable::find(std::string_view letter) const
{
    const auto normalized = normalizeFluteLetter(letter);
    if (!normalized)
        return nullptr;
    for (const Flute& flute : m_flutes) {
        if (flute.letter == *normalized)
            return &flute;
    }
    return nullptr;
}

void FluteTable::set(const Flute& flute)
{
    for (Flute& known : m_flutes) {
        if (known.letter == flute.letter) {
            known = flute;
            return;
        }
    }
    m_flutes.push_back(flute);
}

std::string FluteTable::letterList() const
{
    std::string list;
    for (const Flute& flute : m_flutes)
        list += (list.empty() ? "" : "、") + flute.letter;
    return list;
}

std::optional<std::string> normalizeFluteLetter(std::string_view text)
{
    const std::string_view letter = trimView(text);
    if (letter.size() != 1)
        return std::nullopt;
    const char c = letter.front();
    if (c >= 'a' && c <= 'z')
        return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if (c >= 'A' && c <= 'Z')
        return std::string(1, c);
    return std::nullopt;
}

std::optional<std::string> validateFlute(const Flute& flute)
{
    static_assert(kMinTakeUpFactor == 1 && kMaxTakeUpFactor == 3 && kMaxFluteCaliperMm == 15,
                  "the messages below name these limits");
    if (!normalizeFluteLetter(flute.letter) || flute.letter != *normalizeFluteLetter(flute.letter))
        return "楞型应为一个大写字母（如 C），现为「" + flute.letter + "」";
    if (!std::isfinite(flute.takeUpFactor) || flute.takeUpFactor < kMinTakeUpFactor ||
        flute.takeUpFactor > kMaxTakeUpFactor)
        return flute.letter + " 楞的楞率应在 1 到 3 之间";
    if (!std::isfinite(flute.caliperMm) || flute.caliperMm <= 0 || flute.caliperMm > kMaxFluteCaliperMm)
        return flute.letter + " 楞的楞高应大于 0 且不超过 15 mm";
    return std::nullopt;
}

} // namespace welmora
