#pragma once

// The Windows side of the host: console, command line, title-bar theme.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <objbase.h>
#include <string>
#include <vector>
#include <windows.h>

namespace tolvek {

// Attaches to the console of the parent process (started from a command prompt); under a debugger
// without one, opens a new console. Without either, diagnostics are dropped.
void attachConsole();

// The process's arguments split by the Windows rules, program path dropped, each converted from UTF-16
// to UTF-8; an element that fails conversion becomes the empty text.
std::vector<std::string> commandLineArguments();

std::wstring executableFolder();

// Turns the title bar dark or light after the user's "AppsUseLightTheme" setting.
void applyTitleBarTheme(HWND window);
void onWindowCreated(void* nativeWindowHandle, void* userData);

} // namespace tolvek
