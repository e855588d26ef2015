#pragma once

#include "core/board/board_grade.h"
#include "core/board/flute_table.h"

#include <vector>

namespace welmora {

// The small library a first start ships with, so that the grade picker is not empty: the common Chinese
// liner and fluting papers and a few grades made of them. Every paper price is an example, a rounded
// level typical of Chinese price lists for the class of paper, which the user must confirm against
// the supplier's own price; no ring crush is given, since it is a measured property of each supplier's
// paper. The flutes are FluteTable::defaults().
struct StarterGradeLibrary
{
    std::vector<Paper> papers;
    // Each layer's paper is one of `papers`, found by name.
    std::vector<BoardGrade> grades;
    FluteTable flutes;
};

const StarterGradeLibrary& starterGradeLibrary();

} // namespace welmora
