#pragma once

#include <string>
#include <utility>

namespace welmora {

// How much a message to the user matters. Models and the calculation decide the severity; the screen
// toolkit alone decides how long a message stays and in which colour it is shown.
enum class Severity
{
    Info,
    Success,
    Warning,
    Error,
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
