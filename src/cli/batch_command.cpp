#include "batch_command.h"

#include "command_line.h"
#include "core/base/text_utils.h"
#include "core/documents/batch_spreadsheet.h"
#include "document_source.h"
#include "fit_command.h"
#include "formats/csv_table.h"
#include "formats/file_writer.h"
#include "storage/app_database.h"
#include "storage/calc_record.h"
#include "storage/calc_record_store.h"
#include "storage/grade_library_store.h"
#include "storage/storage_error.h"
#include "xlsx_output.h"

#include <SQLiteCpp/Exception.h>
#include <map>
#include <optional>
#include <random>

namespace welmora::cli {

namespace {

// How many rows of the list are read and calculated at a time.
constexpr std::size_t kRowsPerPart = 4096;

struct UsageError
{
    std::string message;
};

struct Failure
{
    std::string message;
};

struct BatchArguments
{
    std::string input;
    std::optional<std::string> out;
    std::optional<std::string> db;
    bool gradeFromLibrary = false;
    bool save = false;
    std::map<std::string, std::string> plant; // --deckles, --min-trim, --max-outs
};

bool isPlantOption(const std::string& name)
{
    for (const std::string& o : deckleOptionNames()) {
        if (name == o)
            return true;
    }
    return false;
}

BatchArguments parseArguments(const std::vector<std::string>& args)
{
    BatchArguments parsed;
    std::optional<std::string> input;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        if (!startsWith(name, "--")) {
            if (input)
                throw UsageError{"只能给出一个输入文件 / give one input file: " + name};
            input = name;
            continue;
        }
        if (name == "--grade-from-library") {
            parsed.gradeFromLibrary = true;
            continue;
        }
        if (name == "--save") {
            parsed.save = true;
            continue;
        }
        std::optional<std::string> value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name != "--out" && name != "--db" && !isPlantOption(name))
            throw UsageError{"未知选项 / unknown option: " + name};
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError{"选项缺少值 / missing value for option " + name};
            value = args[++i];
        }
        if (name == "--out")
            parsed.out = *value;
        else if (name == "--db")
            parsed.db = *value;
        else
            parsed.plant[name] = *value;
    }
    if (!input)
        throw UsageError{"缺少输入文件 / missing the input file (IN.csv)"};
    parsed.input = *input;
    if ((parsed.gradeFromLibrary || parsed.save) && (!parsed.db || trimView(*parsed.db).empty()))
        throw UsageError{"--grade-from-library 和 --save 需要用 --db PATH 指定数据库文件 / "
                         "--grade-from-library and --save need --db PATH"};
    if (parsed.db && !parsed.gradeFromLibrary && !parsed.save)
        throw UsageError{"--db 只用于 --grade-from-library 或 --save / --db goes with "
                         "--grade-from-library or --save"};
    return parsed;
}

std::string utf8FileName(const std::filesystem::path& file)
{
    const std::u8string name = file.filename().u8string();
    return std::string(name.begin(), name.end());
}

std::string lowerExtension(const std::filesystem::path& file)
{
    // As UTF-8: on Windows string() converts to the ANSI code page and throws on a Chinese extension.
    const std::u8string extension = file.extension().u8string();
    return toLowerAscii(std::string(extension.begin(), extension.end()));
}

// Runs `action` on the database file, turning its errors into a Failure.
template <class F> auto withDatabase(const std::string& dbText, F&& action)
{
    const auto file = pathArgument(dbText);
    try {
        requireDatabaseFile(file);
        AppDatabase database(file);
        return action(database);
    } catch (const DocumentFailure& e) {
        throw Failure{e.message};
    } catch (const StorageError& e) {
        throw Failure{e.what()};
    } catch (const SQLite::Exception& e) {
        throw Failure{e.what()};
    }
}

BatchGradeLibrary loadLibrary(const std::string& dbText)
{
    return withDatabase(dbText, [](AppDatabase& database) {
        const GradeLibraryStore library(database);
        return BatchGradeLibrary{library.boardGrades(), library.fluteTable()};
    });
}

// Stores the valid rows as records in one transaction; their ids in the rows' order.
std::vector<std::string> saveRows(const std::string& dbText, const BatchResult& result,
                                  const BatchOptions& options, const std::string& fileName)
{
    std::random_device seed;
    std::mt19937 generator(seed());
    const std::vector<RecordValues> values = batchRecords(
        result, options, fileName, nowMillis(), [&] { return static_cast<std::uint32_t>(generator()); });
    const std::vector<CalcRecord> records = calcRecordsInListOrder(values);
    withDatabase(dbText, [&](AppDatabase& database) { return CalcRecordStore(database).insertAll(records); });
    std::vector<std::string> ids;
    for (const RecordValues& value : values)
        ids.push_back(value.id);
    return ids;
}

} // namespace

void writeBatchFile(const std::filesystem::path& file, const BatchResult& result)
{
    const std::string extension = lowerExtension(file);
    if (extension == ".csv") {
        try {
            writeOutputFile(file, batchCsvContent(batchSheet(result)));
        } catch (const DocumentFailure& e) {
            throw BatchOutputError{e.message, kExitMessage};
        }
        return;
    }
    if (extension == ".xlsx") {
        if (const auto error = writeXlsxFile(file, batchSpreadsheet(result), "批量报价"))
            throw BatchOutputError{*error, kExitMessage};
        return;
    }
    throw BatchOutputError{"输出文件应为 .csv 或 .xlsx / the output file must end in .csv or .xlsx: " +
                           utf8FileName(file)};
}

std::string batchHelp()
{
    return R"(用法 / Usage:
  welmora batch IN.csv [--out OUT.csv|OUT.xlsx] [--db PATH --grade-from-library] [--save]

按计算页的规则逐行计算客户的纸箱清单（CSV：UTF-8 或 GB18030，逗号、分号或制表符分隔），每行输出一个
JSON 对象（JSON Lines）：row（表格中的行号，表头为第 1 行）、customer、material、welmora calc 的全部
成员，然后是其他列（原样带出）。某行有提示时，提示在 "message" 或 "limitMessage"，其余各行照常计算。
Calculates every row of a customer's list of boxes as `welmora calc` calculates one box and prints one
JSON object per row (JSON Lines): "row", "customer", "material", the members of `welmora calc`, then the
other columns as they are.

列 / Columns（表头中文或英文，顺序不限 / Chinese or English headers, any order）:
  客户 customer   长 length   宽 width   高 height（长宽高必需 / required）
  单位 unit（cm | m | inch | mm，默认 cm）  箱型 style（默认 普通）  连做 crease（是/否，默认 是）
  材质 grade   数量 quantity（默认 100）   单价 price（每平方米，默认材质的纸板价或 1）

选项 / Options:
  --out OUT.csv       写出表格文件，不输出 JSON / write the table instead of printing JSON
  --db PATH           数据库文件 / the database file
  --grade-from-library  材质列按材质库中的材质计算克重、价格和重量 / 材质 names a grade of the library
  --save              把可保存的行存为计算记录（一次事务，全部成功或全部不存），每行的 JSON 加上
                      recordId（记录编号）；与 --out 同用时每行输出一个记录编号 / store the valid rows as
                      records in one transaction; each saved row's JSON gets "recordId", or with --out
                      the ids are printed one a line
)" + deckleOptionsHelp() +
           R"(
退出码 / Exit codes: 0 每行都已计算 / every row calculated; 1 有行带提示（提示在输出中）或保存失败 /
some rows have messages (they are in the output) or saving failed; 2 参数错误或文件无法读取 / usage
error or a file that cannot be read.
)";
}

CommandOutput runBatch(const std::vector<std::string>& args)
{
    for (const auto& a : args) {
        if (a == "--help" || a == "-h")
            return {kExitOk, batchHelp(), ""};
    }
    try {
        const BatchArguments parsed = parseArguments(args);
        BatchOptions options;
        options.plant = readDeckleOptions(parsed.plant);
        if (parsed.out) {
            const std::string extension = lowerExtension(pathArgument(*parsed.out));
            if (extension != ".csv" && extension != ".xlsx")
                throw UsageError{"输出文件应为 .csv 或 .xlsx / the output file must end in .csv or .xlsx: " +
                                 *parsed.out};
        }
        const auto inputFile = pathArgument(parsed.input);
        // The list is read, calculated and written a part of kRowsPerPart rows at a time: the rows
        // printed as JSON Lines and the CSV file's rows leave memory as they are written, so a list of a
        // million boxes takes the memory of one part. The workbook and --save keep the rows they need
        // until the end (a workbook is written whole; the records are stored in one transaction).
        Expected<CsvFileReader> reader = CsvFileReader::open(inputFile);
        if (!reader)
            throw UsageError{reader.error()};
        BatchTable part;
        if (!reader.value().next(part.header))
            throw UsageError{reader.value().error().value_or("文件中没有表格内容")};
        if (parsed.gradeFromLibrary)
            options.library = loadLibrary(*parsed.db);

        const std::string extension = parsed.out ? lowerExtension(pathArgument(*parsed.out)) : "";
        std::optional<FileWriter> csvFile;
        if (extension == ".csv") {
            Expected<FileWriter> opened = FileWriter::open(pathArgument(*parsed.out));
            if (!opened)
                throw BatchOutputError{
                    "无法写入文件 / cannot write file: " + *parsed.out + ": " + opened.error(), kExitMessage};
            csvFile = std::move(opened).value();
        }
        const bool keepRows = extension == ".xlsx" || parsed.save;
        BatchResult kept;                        // the rows the workbook or the save needs
        std::vector<std::pair<Json, bool>> held; // with --save: the rows' objects until the save succeeded
        std::size_t rowCount = 0;
        std::size_t decimalCommas = 0; // number cells of a semicolon file read with a decimal comma
        std::size_t valid = 0;
        bool first = true;
        bool more = true;
        while (more) {
            part.rows.clear();
            std::vector<std::string> record;
            while (part.rows.size() < kRowsPerPart && (more = reader.value().next(record)))
                part.rows.push_back(std::move(record));
            if (const auto& error = reader.value().error())
                throw UsageError{*error};
            if (reader.value().separator() == ';')
                decimalCommas += readDecimalCommas(part);
            if (part.rows.empty() && !first)
                break;
            BatchResult result = welmora::runBatch(part, options);
            part.firstRowNumber += part.rows.size();
            if (result.message)
                throw UsageError{*result.message};
            rowCount += result.rows.size();
            valid += result.validCount();
            if (csvFile && !csvFile->append(batchCsvContent(batchSheet(result), first)))
                break; // the reason comes with commit()
            if (!parsed.out) {
                std::string lines;
                if (!parsed.save) {
                    for (const BatchRow& row : result.rows)
                        lines += batchRowJson(result, row).dump() + "\n";
                }
                // With --save the lines wait for the save: a save that fails prints no result, and
                // each saved row's line gets the id of the record it made.
                if (parsed.save) {
                    for (const BatchRow& row : result.rows)
                        held.push_back({batchRowJson(result, row), row.valid()});
                } else {
                    writeText(stdout, lines);
                }
            }
            if (first)
                kept.carriedHeader = result.carriedHeader;
            if (keepRows) {
                for (BatchRow& row : result.rows) {
                    if (extension == ".xlsx" || row.valid())
                        kept.rows.push_back(std::move(row));
                }
            }
            first = false;
        }
        if (csvFile) {
            if (const auto error = csvFile->commit())
                throw BatchOutputError{"无法写入文件 / cannot write file: " + *parsed.out + ": " + *error,
                                       kExitMessage};
        } else if (parsed.out) {
            writeBatchFile(pathArgument(*parsed.out), kept);
        }
        const BatchResult& result = kept;

        CommandOutput output;
        if (decimalCommas > 0)
            output.err += "分号分隔的文件：" + std::to_string(decimalCommas) +
                          " 个数字的逗号按小数点读取（如 1,5 读作 1.5）/ " + std::to_string(decimalCommas) +
                          " numbers read with a decimal comma\n";
        const std::size_t flagged = rowCount - valid;
        if (parsed.save) {
            const std::vector<std::string> savedIds =
                saveRows(*parsed.db, result, options, utf8FileName(inputFile));
            // The ids of the records made: on the saved rows' lines, or one a line beside a table file.
            std::size_t next = 0;
            for (auto& [line, saved] : held) {
                if (saved && next < savedIds.size())
                    line["recordId"] = savedIds[next++];
                output.out += line.dump() + "\n";
            }
            if (parsed.out) {
                for (const std::string& id : savedIds)
                    output.out += id + "\n";
            }
            const std::size_t saved = savedIds.size();
            output.err +=
                "已保存 " + std::to_string(saved) + " 条记录 / saved " + std::to_string(saved) + " records\n";
        }
        if (flagged > 0)
            output.err +=
                std::to_string(flagged) + " 行有提示 / " + std::to_string(flagged) + " rows have messages\n";
        output.exitCode = flagged > 0 ? kExitMessage : kExitOk;
        return output;
    } catch (const UsageError& e) {
        return {kExitUsage, "", "welmora batch: " + e.message + "\n"};
    } catch (const DeckleUsageError& e) {
        return {kExitUsage, "", "welmora batch: " + e.message + "\n"};
    } catch (const BatchOutputError& e) {
        return {e.exitCode, "", "welmora batch: " + e.message + "\n"};
    } catch (const Failure& e) {
        return {kExitMessage, "", "welmora batch: " + e.message + "\n"};
    }
}

} // namespace welmora::cli
