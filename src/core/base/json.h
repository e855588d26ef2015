#pragma once

#include <nlohmann/json.hpp>

namespace welmora {

// Every JSON value of the program keeps its members in the order they were written and tells
// integers from floats, so stored objects read back exactly as they were saved.
using Json = nlohmann::ordered_json;

} // namespace welmora
