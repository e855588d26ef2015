// The one symbol the host program looks up in the application library.
#include "app_entry.h"

#include <cstdio>
#include <exception>

#if defined(_WIN32)
#define WELMORA_APP_EXPORT __declspec(dllexport)
#else
#define WELMORA_APP_EXPORT __attribute__((visibility("default")))
#endif

extern "C" WELMORA_APP_EXPORT int welmora_app_main(int argc, const char* const* argv,
                                                   const WelmoraHostCallbacks* host)
{
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.emplace_back(argv && argv[i] ? argv[i] : "");
    try {
        return welmora::runApplication(args, host);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[启动] 程序无法启动：%s\n", e.what());
        return 1;
    }
}
