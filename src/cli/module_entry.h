#pragma once
// What every loadable module of the command line shares: the mark of its exported C entries and the
// copy of a message into the caller's buffer (the module's own strings never cross the boundary).

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#ifdef _WIN32
#define WELMORA_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define WELMORA_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace welmora {

// Copies as much of `text` as fits into `message` (size bytes with the final NUL); nothing when there is
// no buffer.
inline void setModuleMessage(char* message, std::size_t size, const std::string& text)
{
    if (!message || size == 0)
        return;
    const std::size_t count = std::min(size - 1, text.size());
    std::memcpy(message, text.data(), count);
    message[count] = '\0';
}

} // namespace welmora
