#pragma once

#include "calc_command.h"
#include "core/sales/batch.h"

#include <filesystem>
#include <string>
#include <vector>

namespace welmora::cli {

// `welmora batch IN.csv …`: every row of a customer's list of boxes calculated as `welmora calc`
// calculates one box, printed as JSON Lines or written to a file, optionally saved as records.
CommandOutput runBatch(const std::vector<std::string>& args);
std::string batchHelp();

// A file the result cannot be written as (exit code 2), or a write that failed (exit code 1).
struct BatchOutputError
{
    std::string message;
    int exitCode = kExitUsage;
};

// Writes the batch result to OUT by its extension: ".csv" the sheet as CSV (batchCsvContent). Throws
// BatchOutputError.
void writeBatchFile(const std::filesystem::path& file, const BatchResult& result);

} // namespace welmora::cli
