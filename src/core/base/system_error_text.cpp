#include "core/base/system_error_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace welmora {

std::string systemErrorText(const std::error_code& error)
{
    std::string text;
#ifdef _WIN32
    if (error.category() == std::system_category()) {
        wchar_t* wide = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
            nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
        if (length > 0 && wide) {
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
            text.resize(static_cast<std::size_t>(size));
            WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), size, nullptr,
                                nullptr);
        }
        if (wide)
            LocalFree(wide);
        if (text.empty())
            text = "错误 " + std::to_string(error.value());
    } else {
        text = error.message();
    }
#else
    text = error.message();
#endif
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace welmora
