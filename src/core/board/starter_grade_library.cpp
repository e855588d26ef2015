#include "core/board/starter_grade_library.h"

#include <stdexcept>

namespace welmora {

namespace {

StarterGradeLibrary build()
{
    StarterGradeLibrary library;
    library.flutes = FluteTable::defaults();
    // Liners (牛卡纸 / 箱板纸) by grade letter and grammage, then the fluting medium (瓦楞芯纸).
    // Prices in ¥/t: examples only.
    library.papers = {
        {"K250", 250, 5200, {}},                                 // K grade kraft liner
        {"A175", 175, 4300, {}},                                 // A grade kraft liner
        {"B125", 125, 3700, {}},                                 // B grade liner
        {"\"7\"200", 200, 4000, {}},                             // the trade's "7" liner, 200 g
        {"C127", 127, 3200, {}},                                 // C grade test liner
        {"瓦楞105", 105, 2800, {}},                              // fluting medium
        {"瓦楞115", 115, 2850, {}},  {"瓦楞140", 140, 3000, {}}, // high-strength medium from here on
        {"瓦楞150", 150, 3050, {}},  {"瓦楞180", 180, 3200, {}},
    };
    const auto paper = [&](const char* name) {
        for (const Paper& p : library.papers) {
            if (p.name == name)
                return p;
        }
        throw std::logic_error("starter grade names an unknown paper");
    };
    const auto flat = [&](const char* name) { return GradeLayer{paper(name), ""}; };
    const auto flute = [&](const char* name, const char* letter) { return GradeLayer{paper(name), letter}; };
    library.grades = {
        {"K=A 三层C", {flat("K250"), flute("瓦楞140", "C"), flat("A175")}},
        {"A=B 三层B", {flat("A175"), flute("瓦楞115", "B"), flat("B125")}},
        {"B=C 三层E", {flat("B125"), flute("瓦楞105", "E"), flat("C127")}},
        {"K=K 五层BC",
         {flat("K250"), flute("瓦楞150", "B"), flat("瓦楞105"), flute("瓦楞150", "C"), flat("K250")}},
        {"\"7\"=A 五层AB",
         {flat("\"7\"200"), flute("瓦楞180", "A"), flat("瓦楞115"), flute("瓦楞180", "B"), flat("A175")}},
    };
    return library;
}

} // namespace

const StarterGradeLibrary& starterGradeLibrary()
{
    static const StarterGradeLibrary library = build();
    return library;
}

} // namespace welmora
