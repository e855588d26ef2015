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

// The entry `name` of the renderer module, loaded once and kept (Qt's libraries are not made to be
// unloaded while the process lives); on failure nullptr and the message in `error`.
void* rendererEntry(const char* name, std::string& error)
{
    const fs::path module = programFolder() / WELMORA_SHEET_RENDERER_FILE;
#ifdef _WIN32
    HMODULE handle = LoadLibraryW(module.c_str());
    void* entry = handle ? reinterpret_cast<void*>(GetProcAddress(handle, name)) : nullptr;
    if (!entry)
        error = "无法载入绘图模块 / cannot load the sheet renderer: " + utf8(module);
#else
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = handle ? dlsym(handle, name) : nullptr;
    if (!entry) {
        const char* reason = dlerror();
        error = "无法载入绘图模块 / cannot load the sheet renderer: " + utf8(module) +
                (reason ? std::string(" (") + reason + ")" : std::string());
    }
#endif
    return entry;
}

} // namespace

std::string renderOrderSheetPng(const std::string& payloadJson, const fs::path& file)
{
    std::string error;
    const auto render =
        reinterpret_cast<WelmoraRenderOrderSheetPng>(rendererEntry(kWelmoraRenderOrderSheetPng, error));
    if (!render)
        return error;
    std::array<char, 1024> message{};
    const std::string path = utf8(file);
    const int result = render(payloadJson.c_str(), path.c_str(), message.data(), message.size());
    if (result != 0)
        return message[0] ? std::string(message.data()) : std::string("绘制订购单失败 / rendering failed");
    return {};
}

std::string renderDocument(const std::string& kind, const std::string& json, const fs::path& pdf,
                           const fs::path& png)
{
    std::string error;
    const auto render = reinterpret_cast<WelmoraRenderDocument>(rendererEntry(kWelmoraRenderDocument, error));
    if (!render)
        return error;
    std::array<char, 1024> message{};
    const std::string pdfPath = pdf.empty() ? std::string() : utf8(pdf);
    const std::string pngPath = png.empty() ? std::string() : utf8(png);
    const int result =
        render(kind.c_str(), json.c_str(), pdfPath.c_str(), pngPath.c_str(), message.data(), message.size());
    if (result != 0)
        return message[0] ? std::string(message.data()) : std::string("绘制文档失败 / rendering failed");
    return {};
}

} // namespace welmora::cli
