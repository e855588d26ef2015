#include "document_source.h"

#include "core/base/text_utils.h"
#include "core/units/units.h"
#include "formats/file_writer.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>

namespace welmora::cli {

namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace

std::map<std::string, std::string> parseDocumentOptions(const std::vector<std::string>& args,
                                                        const std::vector<std::string>& known)
{
    std::map<std::string, std::string> values;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const auto eq = name.find('='); startsWith(name, "--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw DocumentUsageError{"未知选项 / unknown option: " + name};
        if (!value) {
            if (i + 1 >= args.size())
                throw DocumentUsageError{"选项缺少值 / missing value for option " + name};
            value = args[++i];
        }
        if (!values.emplace(name, *value).second)
            throw DocumentUsageError{"选项重复 / option given twice: " + name};
    }
    return values;
}

const std::string& requiredOption(const std::map<std::string, std::string>& options, const std::string& name)
{
    const auto it = options.find(name);
    if (it == options.end() || trimView(it->second).empty())
        throw DocumentUsageError{"缺少必需选项 / missing required option " + name};
    return it->second;
}

std::vector<std::string> parseIds(const std::string& text)
{
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string id = trim(std::string_view(text).substr(start, comma - start));
        if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
        start = comma + 1;
    }
    if (ids.empty())
        throw DocumentUsageError{"--ids 至少要有一个记录编号 / --ids needs at least one record id"};
    return ids;
}

std::string unitOptionMessage(const std::string& text)
{
    return std::string("选项 --unit 只能是 ") + kLengthUnitList +
           " / --unit must be one of cm, m, inch, mm: " + text;
}

LengthUnit parseUnit(const std::map<std::string, std::string>& options)
{
    const auto it = options.find("--unit");
    if (it == options.end())
        return LengthUnit::cm;
    const std::optional<LengthUnit> unit = parseLengthUnit(it->second);
    if (!unit)
        throw DocumentUsageError{unitOptionMessage(it->second)};
    return *unit;
}

fs::path pathArgument(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

void requireDatabaseFile(const fs::path& file)
{
    std::error_code error;
    const auto status = fs::status(file, error);
    if (error || !fs::exists(status))
        throw DocumentFailure{"数据库文件不存在 / no such database file: " + utf8(file)};
    if (!fs::is_regular_file(status))
        throw DocumentFailure{"不是普通文件 / not a regular file: " + utf8(file)};
    static constexpr char kHeader[] = "SQLite format 3";
    std::array<char, sizeof kHeader> head{};
    std::ifstream in(file, std::ios::binary);
    in.read(head.data(), head.size());
    if (!in || std::memcmp(head.data(), kHeader, head.size()) != 0)
        throw DocumentFailure{"不是 SQLite 数据库文件 / not a SQLite database: " + utf8(file)};
}

std::vector<RecordItem> loadRecords(AppDatabase& database, const std::vector<std::string>& ids,
                                    LengthUnit unit)
{
    const CalcRecordStore store(database);
    std::vector<RecordItem> rows;
    std::vector<std::string> missing;
    for (const std::string& id : ids) {
        if (const std::optional<CalcRecord> record = store.getById(id))
            rows.emplace_back(RecordValues(*record), unit, true);
        else
            missing.push_back(id);
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& id : missing)
            list += (list.empty() ? "" : ", ") + id;
        throw DocumentFailure{"找不到这些记录 / no record with these ids: " + list};
    }
    return rows;
}

std::int64_t nowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void writeOutputFile(const fs::path& file, const std::string& bytes)
{
    if (const auto error = writeFileReplacing(file, bytes))
        throw DocumentFailure{"无法写入文件 / cannot write file: " + utf8(file) + ": " + *error};
}

} // namespace welmora::cli
