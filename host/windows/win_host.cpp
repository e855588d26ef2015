#include "win_host.h"

#include <cstdio>
#include <dwmapi.h>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <shellapi.h>

namespace tolvek {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE on Windows 10 20H1 and later.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

void reopenStream(FILE* stream, int descriptor)
{
    FILE* reopened = nullptr;
    if (::freopen_s(&reopened, "CONOUT$", "w", stream) != 0 || !reopened)
        ::_dup2(::_fileno(stdout), descriptor);
}

std::string toUtf8(const wchar_t* text)
{
    if (!text || !*text)
        return {};
    const int size =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out.data(), size, nullptr, nullptr) <=
        0)
        return {};
    out.resize(static_cast<std::size_t>(size) - 1); // drop the terminator
    return out;
}

} // namespace

void attachConsole()
{
    if (::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!::IsDebuggerPresent() || !::AllocConsole())
        return;
    reopenStream(stdout, 1);
    reopenStream(stderr, 2);
    std::ios::sync_with_stdio();
}

std::vector<std::string> commandLineArguments()
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!list)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(toUtf8(list[i]));
    ::LocalFree(list);
    return args;
}

std::wstring executableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return L".";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

void applyTitleBarTheme(HWND window)
{
    DWORD light = 1;
    DWORD size = sizeof light;
    const LSTATUS status = ::RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (status != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof dark);
}

void onWindowCreated(void* nativeWindowHandle, void*)
{
    if (nativeWindowHandle)
        applyTitleBarTheme(static_cast<HWND>(nativeWindowHandle));
}

} // namespace tolvek
