#pragma once

#include "core/box/calculation.h"

#include <functional>
#include <map>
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

// A usage error in the options of `welmora calc` (exit 2), also for the commands that take its options.
struct CalcUsageError
{
    std::string message;
};

// Reads the options of `welmora calc` as "--name value" and "--name=value" pairs; every option takes a
// value. `extra` names the options a command adds; `calcOnly` admits the board grade and corrugator
// options that only `welmora calc` reads. The values of a repeated "--tuf" are joined with commas. Throws
// CalcUsageError.
std::map<std::string, std::string> parseCalcOptions(const std::vector<std::string>& args,
                                                    const std::vector<std::string>& extra, bool calcOnly);

// The calculation the options ask for, read as `welmora calc` reads them (size, unit, tab, style, crease,
// ear, edge, spare, quantity, price, limits), checked in that order; `priceFallback` gives the price when
// no --price is given and is called in its turn, after the quantity. Throws CalcUsageError.
CalcRequest calcRequestFromOptions(const std::map<std::string, std::string>& values,
                                   const std::function<std::string()>& priceFallback);

} // namespace welmora::cli
