#ifdef _WIN32

#include "windows_share.h"

// windows.h first: the shell headers rely on its definitions.
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

namespace welmora {

namespace {

// The share sheet of Windows 10 and 11 is the shell's "Windows.ModernShare" command of the file's
// context menu; invoking it through the item list reaches the same handler as the menu entry.
bool invokeShareCommand(HWND owner, const std::wstring& path)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"Windows.ModernShare";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

bool selectInExplorer(const std::wstring& path)
{
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr)) || !item)
        return false;
    const HRESULT shown = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    CoTaskMemFree(item);
    return SUCCEEDED(shown);
}

} // namespace

bool shareFileOnWindows(void* ownerWindow, const std::wstring& path)
{
    // The host has set up the apartment already; this only balances its own successful call.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool shared = invokeShareCommand(static_cast<HWND>(ownerWindow), path) || selectInExplorer(path);
    if (SUCCEEDED(com))
        CoUninitialize();
    return shared;
}

} // namespace welmora

#endif // _WIN32
