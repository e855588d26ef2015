#pragma once

// The checks every reader of a stored or handed-over JSON document gets: the text parsed as the program
// parses it, the reader never throws, and what it read, written back and read again, is what it read.
#include "core/base/json.h"
#include "fuzz_input.h"

#include <exception>
#include <string>

namespace welmora::fuzz {

template <class Read, class Write>
void checkJsonReader(const std::uint8_t* data, std::size_t size, Read read, Write write)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded())
        return;
    try {
        const auto value = read(json);
        const Json written = write(value);
        (void)written.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (!(read(written) == value))
            fail("what was read does not read back from what it writes");
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    }
}

} // namespace welmora::fuzz
