#pragma once

#include "core/base/expected.h"
#include "core/board/board_grade.h"
#include "core/board/flute_table.h"

#include <string_view>

namespace welmora {

// A board grade written on one line, as the command line takes it: the layers outside to inside,
// separated by "/". Each layer is its grammage, a flute letter right after the grammage for a flute
// layer, "@" and the paper's price in ¥/t, and ":" and its ring crush in N, the last two optional:
//
//     170@5000/120C@3000/170@4000          three layers, C flute
//     170@5000:300/120C@3000:180/170@4000:280
//
// Full-width characters of a Chinese input method (１７０＠５０００／１２０Ｃ) read as their ASCII forms
// and the flute letter may be lower case. The grade's name is the text itself; each paper is named by
// its layer's text. A text that is not a grade gives a message naming the layer at fault ("第2层…").
Expected<BoardGrade> parseInlineGrade(std::string_view text, const FluteTable& flutes);

// Take-up factors set for this calculation: "C=1.50", several separated by commas ("A=1.59,B=1.36").
// Returns the table with those flutes changed, or a message naming the entry at fault. A letter the
// table does not have is an error, as is a factor outside 1 … 3.
Expected<FluteTable> applyTakeUpOverrides(const FluteTable& flutes, std::string_view text);

} // namespace welmora
