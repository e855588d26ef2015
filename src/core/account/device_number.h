#pragma once

#include "core/base/json.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace welmora {

inline constexpr std::string_view kDeviceNoAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::size_t kDeviceNoLength = 24;

// Gives a number uniformly drawn from 0 … bound−1.
using RandomBelow = std::function<std::uint32_t(std::uint32_t bound)>;

// A new device number: 24 characters, each drawn on its own from the 36 lower-case letters and digits.
std::string generateDeviceNo(const RandomBelow& randomBelow);

// The usable device number kept in an "app.meta" object: its "deviceNo" as trimmed text, or nothing
// when the object, the member or its text is missing or blank.
std::optional<std::string> storedDeviceNo(const std::optional<Json>& meta);

} // namespace welmora
