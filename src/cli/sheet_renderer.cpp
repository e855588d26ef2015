#include "sheet_renderer.h"

#include "sheet_renderer_api.h"

#include <array>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace welmora::cli {

namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

// The folder of the running program.
fs::path programFolder()
{
#ifdef _WIN32
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    return fs::path(std::wstring(buffer.data(), length)).parent_path();
#else
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
#endif
}

} // namespace

std::string renderOrderSheetPng(const std::string& payloadJson, const fs::path& file)
{
    const fs::path module = programFolder() / WELMORA_SHEET_RENDERER_FILE;
#ifdef _WIN32
    HMODULE handle = LoadLibraryW(module.c_str());
    const auto render = handle ? reinterpret_cast<WelmoraRenderOrderSheetPng>(reinterpret_cast<void*>(
                                     GetProcAddress(handle, kWelmoraRenderOrderSheetPng)))
                               : nullptr;
#else
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto render =
        handle ? reinterpret_cast<WelmoraRenderOrderSheetPng>(dlsym(handle, kWelmoraRenderOrderSheetPng))
               : nullptr;
#endif
    if (!render) {
#ifdef _WIN32
        return "无法载入绘图模块 / cannot load the sheet renderer: " + utf8(module);
#else
        const char* reason = dlerror();
        return "无法载入绘图模块 / cannot load the sheet renderer: " + utf8(module) +
               (reason ? std::string(" (") + reason + ")" : std::string());
#endif
    }
    std::array<char, 1024> message{};
    const std::string path = utf8(file);
    const int result = render(payloadJson.c_str(), path.c_str(), message.data(), message.size());
    // The module stays loaded: Qt's libraries are not made to be unloaded while the process lives.
    if (result != 0)
        return message[0] ? std::string(message.data()) : std::string("绘制订购单失败 / rendering failed");
    return {};
}

} // namespace welmora::cli
