#pragma once

#include <string>
#include <vector>

namespace welmora::cli {

struct CommandOutput
{
    int exitCode = 0;
    std::string out;
    std::string err;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitMessage = 1;
inline constexpr int kExitUsage = 2;

// `welmora calc …`: the calculator's calculate action for one box, printed as one JSON object.
CommandOutput runCalc(const std::vector<std::string>& args);
std::string calcHelp();

} // namespace welmora::cli
