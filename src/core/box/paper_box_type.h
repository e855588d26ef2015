#pragma once

#include "core/base/json.h"

#include <array>
#include <string>
#include <string_view>

namespace welmora {

// The seven box styles, in their fixed order. The position (0 … 6) is stored in drafts as
// "typeIndex"; the title is stored in the box_type column of every record.
enum class PaperBoxType
{
    type1, // 普通/平包, blank in two halves
    type2, // 普通/平包, blank in one piece
    type3, // 全包
    type4, // 半包
    type5, // 有底无盖
    type6, // 其他: plain sheet
    type7, // 天地盖: tray
};

inline constexpr int kPaperBoxTypeCount = 7;

int position(PaperBoxType type);
PaperBoxType paperBoxTypeAt(int position); // positions outside 0 … 6 give type1
// The stored title of a style ("普通/平包箱型2"): the box_type column of records, never shown to a user.
std::string title(PaperBoxType type);
// The one name a user reads for a style, in window titles, lists, tables and file names: the style word
// of the parameter window ("普通", "全包", "半包", "有底无盖", "其他", "天地盖"); both plain styles are
// "普通", told apart by 连做/不连做 where that matters.
std::string styleName(PaperBoxType type);

// The style words offered by the parameter window, in order.
const std::array<std::string, 7>& styleWords();
inline constexpr const char* kDefaultStyleWord = "普通";

PaperBoxType typeFromBoxType(std::string_view word, bool continuousCrease);
PaperBoxType typeFromDraftJson(const Json& draft);
PaperBoxType typeByTitle(std::string_view title);

} // namespace welmora
