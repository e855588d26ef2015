#pragma once

#include "calc_command.h"
#include "core/base/json.h"
#include "core/corrugator/deckle_fit.h"

#include <map>
#include <string>
#include <vector>

namespace welmora::cli {

// `welmora fit …`: the corrugator width fit of one blank, printed as {"best", "candidates"}.
CommandOutput runFit(const std::vector<std::string>& args);
std::string fitHelp();

// The plant options that `welmora fit` and `welmora calc` share: "--deckles", "--min-trim", "--max-outs".
const std::vector<std::string>& deckleOptionNames();

// A plant option that cannot be read; its message names the option.
struct DeckleUsageError
{
    std::string message;
};

// The plant's settings from the options; each one that is absent takes its default.
DeckleSettings readDeckleOptions(const std::map<std::string, std::string>& values);

// The best candidate as "deckleFit" prints it, or null when none fits.
Json bestFitJson(const DeckleFit& fit);

// The help text of the plant options.
std::string deckleOptionsHelp();

} // namespace welmora::cli
