#pragma once

#include "core/base/local_time.h"
#include "core/records/record_item.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace welmora {
class AppDatabase;
}

namespace welmora::cli {

// What the document commands (`order`, `export`) share: their options, the database file they read the
// ticked records from, and the local time zone. Usage mistakes throw DocumentUsageError (exit code 2),
// everything the user has to fix in the data throws DocumentFailure (exit code 1).
struct DocumentUsageError
{
    std::string message;
};

struct DocumentFailure
{
    std::string message;
};

// "--name value" and "--name=value" pairs for the options `known`; every option takes a value and may
// be given once.
std::map<std::string, std::string> parseDocumentOptions(const std::vector<std::string>& args,
                                                        const std::vector<std::string>& known);

// The value of a required option.
const std::string& requiredOption(const std::map<std::string, std::string>& options, const std::string& name);

// "--ids 1,2,3": the records' own ids in the given order, blanks around each trimmed, a repeated id
// counted once. No id at all is a usage error.
std::vector<std::string> parseIds(const std::string& text);

// "--unit": cm (the default), m, inch or mm, in any spelling parseLengthUnit knows.
LengthUnit parseUnit(const std::map<std::string, std::string>& options);
// "选项 --unit 只能是 cm、m、inch、mm / …: <text>", the message of a unit the command line does not know.
std::string unitOptionMessage(const std::string& text);

// A path from an argument (UTF-8).
std::filesystem::path pathArgument(const std::string& text);

// Refuses anything that is not an existing SQLite file before it is opened for writing: SQLite would
// happily turn a wrong path into a new, empty database.
void requireDatabaseFile(const std::filesystem::path& file);

// The saved calculations with these ids, in the order of the ids, each shown in `unit`. Ids that no
// record has are named in a DocumentFailure.
std::vector<RecordItem> loadRecords(AppDatabase& database, const std::vector<std::string>& ids,
                                    LengthUnit unit);

std::int64_t nowMillis();

// Writes the bytes to the file, replacing it; a DocumentFailure naming the file when that fails.
void writeOutputFile(const std::filesystem::path& file, const std::string& bytes);

} // namespace welmora::cli
