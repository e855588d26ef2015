#include "module_loader.h"

#include <filesystem>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace welmora::cli {

namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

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

void* loadModuleSymbol(const std::string& fileName, const char* symbol, std::string& reason)
{
    const fs::path module = programFolder() / fileName;
#ifdef _WIN32
    HMODULE handle = LoadLibraryW(module.c_str());
    void* found = handle ? reinterpret_cast<void*>(GetProcAddress(handle, symbol)) : nullptr;
    if (!found)
        reason = utf8(module);
#else
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* found = handle ? dlsym(handle, symbol) : nullptr;
    if (!found) {
        const char* why = dlerror();
        reason = utf8(module) + (why ? std::string(" (") + why + ")" : std::string());
    }
#endif
    return found;
}

} // namespace welmora::cli
