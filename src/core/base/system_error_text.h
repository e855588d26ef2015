#pragma once

#include <string>
#include <system_error>

namespace welmora {

// The operating system's text for an error, as UTF-8 without a trailing line break, to put after a
// message of the program's own. On Windows std::error_code::message() is in the ANSI code page (GBK on a
// Chinese Windows): pasted into UTF-8 it turns into unreadable bytes. Elsewhere it is message() itself.
std::string systemErrorText(const std::error_code& error);

} // namespace welmora
