#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// One flute profile of the corrugator: its letter, the take-up factor (metres of fluting paper per metre
// of board) and the height it adds to the board.
struct Flute
{
    std::string letter; // one upper-case ASCII letter: "A", "C", "B", "E", "F"
    double takeUpFactor = 1;
    double caliperMm = 0;

    bool operator==(const Flute&) const = default;
};

// The allowed ranges of a flute's numbers: a take-up factor below 1 would mean less paper than board,
// above 3 or a caliper beyond 15 mm is no corrugated board.
inline constexpr double kMinTakeUpFactor = 1;
inline constexpr double kMaxTakeUpFactor = 3;
inline constexpr double kMaxFluteCaliperMm = 15;

// The flutes a board grade may name, in the order they are listed. Editable: a plant whose C flute takes
// up 1.50 sets that and every grade computed against the table follows.
class FluteTable
{
public:
    // The common flutes with their usual take-up factor and caliper: A 1.55 / 4.8 mm, C 1.45 / 3.8 mm,
    // B 1.35 / 2.8 mm, E 1.27 / 1.5 mm, F 1.22 / 0.8 mm.
    static FluteTable defaults();

    FluteTable() = default;
    explicit FluteTable(std::vector<Flute> flutes);

    // The flute with this letter (lower case matches too), or none.
    const Flute* find(std::string_view letter) const;
    // Replaces the flute with the same letter, or adds it at the end.
    void set(const Flute& flute);
    const std::vector<Flute>& flutes() const { return m_flutes; }
    // "A、C、B、E、F": the letters for a message that lists what may be written.
    std::string letterList() const;

    bool operator==(const FluteTable&) const = default;

private:
    std::vector<Flute> m_flutes;
};

// Why the flute cannot be stored or used, or nothing: the letter is one ASCII letter, the take-up
// factor within kMinTakeUpFactor … kMaxTakeUpFactor, the caliper above 0 and up to kMaxFluteCaliperMm.
std::optional<std::string> validateFlute(const Flute& flute);

// "c" → "C"; none for anything but one ASCII letter.
std::optional<std::string> normalizeFluteLetter(std::string_view text);

} // namespace welmora
