#pragma once

#include <string>

namespace welmora {

// Windows only, and free of Qt so that it also builds with the MinGW-w64 check: offers the file to the
// shell's share command ("Windows.ModernShare") owned by the given window; when that command is not
// there, opens Explorer with the file selected. False when neither worked.
bool shareFileOnWindows(void* ownerWindow, const std::wstring& path);

} // namespace welmora
