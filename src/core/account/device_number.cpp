#include "core/account/device_number.h"

#include "core/base/json_text.h"
#include "core/base/text_utils.h"

namespace welmora {

std::string generateDeviceNo(const RandomBelow& randomBelow)
{
    std::string number;
    number.reserve(kDeviceNoLength);
    const auto size = static_cast<std::uint32_t>(kDeviceNoAlphabet.size());
    for (std::size_t i = 0; i < kDeviceNoLength; ++i)
        number.push_back(kDeviceNoAlphabet[randomBelow(size) % size]);
    return number;
}

std::optional<std::string> storedDeviceNo(const std::optional<Json>& meta)
{
    if (!meta || !meta->is_object())
        return std::nullopt;
    const auto it = meta->find("deviceNo");
    if (it == meta->end() || it->is_null())
        return std::nullopt;
    std::string number = trim(jsonValueText(*it));
    if (number.empty())
        return std::nullopt;
    return number;
}

} // namespace welmora
