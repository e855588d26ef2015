#pragma once

#include "core/base/json.h"

#include <string>

namespace welmora {

// The text form of any JSON value, as the stored forms read loosely typed values: a text as it is,
// numbers as written ("150", "4.0"), booleans "true"/"false", null "null", objects and lists as JSON.
std::string jsonValueText(const Json& value);

} // namespace welmora
