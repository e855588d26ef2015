#include "core/box/paper_box_type.h"

#include "core/base/json_text.h"
#include "core/base/text_utils.h"
#include "core/units/decimal.h"

#include <cmath>

namespace welmora {

namespace {

constexpr std::array<const char*, kPaperBoxTypeCount> kTitles = {
    "普通/平包箱型1", "普通/平包箱型2", "全包箱型", "半包箱型", "有底无盖", "其他", "天地盖",
};

} // namespace

int position(PaperBoxType type)
{
    return static_cast<int>(type);
}

PaperBoxType paperBoxTypeAt(int position)
{
    if (position < 0 || position >= kPaperBoxTypeCount)
        return PaperBoxType::type1;
    return static_cast<PaperBoxType>(position);
}

std::string title(PaperBoxType type)
{
    return kTitles[static_cast<std::size_t>(position(type))];
}

std::string styleName(PaperBoxType type)
{
    static constexpr std::array<const char*, kPaperBoxTypeCount> kNames = {
        "普通", "普通", "全包", "半包", "有底无盖", "其他", "天地盖",
    };
    return kNames[static_cast<std::size_t>(position(type))];
}

const std::array<std::string, 7>& styleWords()
{
    static const std::array<std::string, 7> words = {"普通",     "全包",   "半包", "有地无盖",
                                                     "有盖无底", "天地盖", "其他"};
    return words;
}

PaperBoxType typeFromBoxType(std::string_view word, bool continuousCrease)
{
    const std::string_view w = trimView(word);
    if (w == "全包")
        return PaperBoxType::type3;
    if (w == "半包")
        return PaperBoxType::type4;
    if (w == "有地无盖" || w == "有底无盖" || w == "有盖无底")
        return PaperBoxType::type5;
    if (w == "天地盖")
        return PaperBoxType::type7;
    if (w == "其他")
        return PaperBoxType::type6;
    return continuousCrease ? PaperBoxType::type2 : PaperBoxType::type1;
}

PaperBoxType typeFromDraftJson(const Json& draft)
{
    if (!draft.is_object())
        return PaperBoxType::type1;
    const auto it = draft.find("typeIndex");
    if (it == draft.end())
        return PaperBoxType::type1;
    long long index = -1;
    if (it->is_number_integer()) {
        index = it->is_number_unsigned() && it->get<unsigned long long>() > 6 ? -1 : it->get<long long>();
    } else if (it->is_number_float()) {
        const double d = std::trunc(it->get<double>());
        index = (d >= 0 && d <= 6) ? static_cast<long long>(d) : -1;
    } else {
        index = parseInteger(jsonValueText(*it)).value_or(-1);
    }
    return (index >= 0 && index <= 6) ? paperBoxTypeAt(static_cast<int>(index)) : PaperBoxType::type1;
}

PaperBoxType typeByTitle(std::string_view text)
{
    for (int i = 0; i < kPaperBoxTypeCount; ++i) {
        if (text == kTitles[static_cast<std::size_t>(i)])
            return static_cast<PaperBoxType>(i);
    }
    return PaperBoxType::type6;
}

} // namespace welmora
