#pragma once

#include <string>
#include <utility>

namespace welmora {

// How much a message to the user matters. Models and the calculation decide the severity; the screen
// toolkit alone decides how long a message stays and in which colour it is shown.
enum class Severity
{
    // A short note: a confirmation, a hint, a click that did nothing and may simply be repeated.
    Info,
    // Finished work whose outcome the user reads in full (an exported file's place, settings put back
    // after a damaged file).
    Success,
    // The request cannot be done as asked, through no fault of the entered data (a file that is gone, no
    // application to open it, an order sheet that could not start).
    Warning,
    // Wrong or out-of-range data, a machine limit passed, a failed action on stored records.
    Error,
    // A longer note about something that failed beside the page (a child window that could not open).
    Notice,
};

// A message for the user: its text (UTF-8, Chinese) and its severity, never a colour or a duration.
struct UserMessage
{
    Severity severity = Severity::Info;
    std::string text;

    friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

// The prefixes every failure message starts with, so the user reads at once what did not happen.
inline constexpr const char* kOperationFailedPrefix = "操作失败：";
inline constexpr const char* kSaveFailedPrefix = "保存失败：";

inline UserMessage errorMessage(std::string text)
{
    return {Severity::Error, std::move(text)};
}

} // namespace welmora
