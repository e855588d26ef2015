// tolvek_app: the small native program the user starts. It prepares the process, loads the application
// library from data/app.so (data/app.dll on Windows) beside itself and calls its entry routine with the
// command-line arguments, program path dropped, in UTF-8. It holds no application logic and no Qt.
#include "welmora/app_entry_api.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "windows/win_host.h"
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

namespace {

long long steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int callEntry(WelmoraAppMainFunction entry, const std::vector<std::string>& args, WelmoraHostCallbacks* host)
{
    std::vector<const char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return entry(static_cast<int>(args.size()), argv.data(), host);
}

} // namespace

#if defined(_WIN32)

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const long long start = steadyNowNs();
    tolvek::attachConsole();
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const std::wstring libraryPath = tolvek::executableFolder() + L"\\data\\app.dll";
    HMODULE library = ::LoadLibraryExW(libraryPath.c_str(), nullptr,
                                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!library) {
        std::fprintf(stderr, "tolvek_app: cannot load %ls (error %lu)\n", libraryPath.c_str(),
                     ::GetLastError());
        if (SUCCEEDED(com))
            ::CoUninitialize();
        return 1;
    }
    auto entry = reinterpret_cast<WelmoraAppMainFunction>(
        reinterpret_cast<void*>(::GetProcAddress(library, WELMORA_APP_MAIN_SYMBOL)));
    if (!entry) {
        std::fprintf(stderr, "tolvek_app: %ls has no entry routine %s\n", libraryPath.c_str(),
                     WELMORA_APP_MAIN_SYMBOL);
        if (SUCCEEDED(com))
            ::CoUninitialize();
        return 1;
    }

    WelmoraHostCallbacks host{};
    host.version = WELMORA_HOST_API_VERSION;
    host.windowCreated = &tolvek::onWindowCreated;
    host.userData = nullptr;
    host.hostStartSteadyNs = start;
    const int code = callEntry(entry, tolvek::commandLineArguments(), &host);

    if (SUCCEEDED(com))
        ::CoUninitialize();
    return code;
}

#else

int main(int argc, char** argv)
{
    const long long start = steadyNowNs();
    char self[PATH_MAX] = {0};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);
    folder = folder.substr(0, folder.find_last_of('/') == std::string::npos ? 0 : folder.find_last_of('/'));
    const std::string libraryPath = (folder.empty() ? std::string(".") : folder) + "/data/app.so";

    void* library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "tolvek_app: cannot load %s: %s\n", libraryPath.c_str(), ::dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<WelmoraAppMainFunction>(::dlsym(library, WELMORA_APP_MAIN_SYMBOL));
    if (!entry) {
        std::fprintf(stderr, "tolvek_app: %s has no entry routine %s\n", libraryPath.c_str(),
                     WELMORA_APP_MAIN_SYMBOL);
        return 1;
    }

    WelmoraHostCallbacks host{};
    host.version = WELMORA_HOST_API_VERSION;
    host.windowCreated = nullptr; // the title bar follows the desktop's theme by itself here
    host.userData = nullptr;
    host.hostStartSteadyNs = start;
    return callEntry(entry, std::vector<std::string>(argv + 1, argv + argc), &host);
}

#endif
