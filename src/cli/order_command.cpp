#include "order_command.h"

#include "core/base/text_utils.h"
#include "core/documents/csv_export.h"
#include "core/documents/order_sheet.h"
#include "document_source.h"
#include "fit_command.h"
#include "sheet_renderer.h"
#include "storage/app_database.h"
#include "storage/order_number_store.h"
#include "storage/storage_error.h"
#include "xlsx_output.h"

#include <SQLiteCpp/Exception.h>

namespace welmora::cli {

namespace {

bool wantsHelp(const std::vector<std::string>& args)
{
    for (const auto& a : args) {
        if (a == "--help" || a == "-h")
            return true;
    }
    return false;
}

// Runs a document command: usage mistakes give exit code 2, problems with the data or files 1.
template <class F> CommandOutput runDocument(const std::string& name, F&& body)
{
    try {
        return body();
    } catch (const DocumentUsageError& e) {
        return {kExitUsage, "", "welmora " + name + ": " + e.message + "\n"};
    } catch (const DocumentFailure& e) {
        return {kExitMessage, "", "welmora " + name + ": " + e.message + "\n"};
    } catch (const StorageError& e) {
        return {kExitMessage, "", "welmora " + name + ": " + std::string(e.what()) + "\n"};
    } catch (const SQLite::Exception& e) {
        return {kExitMessage, "", "welmora " + name + ": " + std::string(e.what()) + "\n"};
    }
}

} // namespace

std::string orderHelp()
{
    return R"(用法 / Usage:
  welmora order --db PATH --ids ID1,ID2,ID3 [--supplier 名称] [--customer 名称] [--unit cm|m|inch|mm]
                [--delivery 日期] [--png OUT.png] [--pdf OUT.pdf]
                [--combine [--deckles LIST] [--min-trim MM] [--max-outs N]]

按记录页“生成纸板订购单”的规则，用数据库中这些计算记录生成纸板订购单，输出订购单内容的 JSON：
title、supplier、now（订购时间）、unitLabel、orderNumber（订单编号，在该数据库中唯一，每次生成都会
分配新编号）、deliveryDate、header（列名），rows 中每行的 cells（与订购单列的顺序相同）、pieces
（要订的片数）和 crease（压线，显示单位的数字列表），以及 totalPieces 和 totalArea（平方米）。
Builds the order sheet of these saved calculations as the history page's "生成纸板订购单" does and
prints its JSON payload; each run is given a new order number, unique in the database file.

选项 / Options:
  --db PATH        数据库文件 / the database file (必需 / required)
  --ids LIST       记录编号，逗号分隔，按此顺序列出 / record ids, comma separated (必需 / required)
  --supplier 名称  供应商；不填则订购单上没有供应商一行 / supplier; without it the sheet has no supplier line
  --customer 名称  当前使用者（商户）名称，印在标题前 / the merchant's name in front of the title
  --unit U         显示单位 cm | m | inch | mm，默认 cm / display unit, default cm
  --delivery 日期  交货日期，如 2026-12-20 / delivery date
  --png OUT.png    同时写出订购单图片（与程序保存的图片相同）/ also write the sheet's picture
  --pdf OUT.pdf    同时写出 A4 PDF（可搜索的文字，分页时每页重复表头）/ also write the sheet as an A4 PDF
  --combine        两条同材质记录按拼版方案下单：两行同一门幅、各自开数，计价面积为拼版的
                   / the two records of one board on one width (拼版), charged as the combined plan;
                   纸板厂门幅用 --deckles、--min-trim、--max-outs（同 welmora fit）
                   / the plant's widths from --deckles, --min-trim, --max-outs as for welmora fit

退出码 / Exit codes: 0 成功 / success; 1 找不到记录、文件问题 / unknown ids, file problems;
2 参数错误 / usage error.
)";
}

std::string exportHelp()
{
    return R"(用法 / Usage:
  welmora export --db PATH --ids ID1,ID2,ID3 [--csv OUT.csv] [--xlsx OUT.xlsx] [--unit cm|m|inch|mm]

按记录页“导出表格”的规则把这些计算记录写成 CSV 表格（UTF-8，带 BOM），或按“导出Excel”写成 Excel
工作簿（数字为数值单元格，表头带单位，末行为合计公式），并输出 {"csv", "xlsx", "rows"}。
Writes these saved calculations as the history page's CSV table and/or its Excel workbook and prints
{"csv", "xlsx", "rows"}.

选项 / Options:
  --db PATH        数据库文件 / the database file (必需 / required)
  --ids LIST       记录编号，逗号分隔 / record ids, comma separated (必需 / required)
  --csv OUT.csv    写出 CSV 表格 / write the CSV table
  --xlsx OUT.xlsx  写出 Excel 工作簿 / write the Excel workbook
                   （--csv 与 --xlsx 至少一个 / at least one of --csv and --xlsx）
  --unit U         纸箱尺寸列的单位 cm | m | inch | mm，默认 cm / unit of the size column, default cm

退出码 / Exit codes: 0 成功 / success; 1 找不到记录、文件问题 / unknown ids, file problems;
2 参数错误 / usage error.
)";
}

CommandOutput runOrder(const std::vector<std::string>& args)
{
    if (wantsHelp(args))
        return {kExitOk, orderHelp(), ""};
    return runDocument("order", [&]() -> CommandOutput {
        // "--combine" is the one option without a value.
        std::vector<std::string> valued;
        bool combine = false;
        for (const std::string& arg : args) {
            if (arg == "--combine")
                combine = true;
            else
                valued.push_back(arg);
        }
        const auto options =
            parseDocumentOptions(valued, {"--db", "--ids", "--supplier", "--customer", "--unit", "--delivery",
                                          "--png", "--pdf", "--deckles", "--min-trim", "--max-outs"});
        if (!combine &&
            (options.count("--deckles") || options.count("--min-trim") || options.count("--max-outs")))
            throw DocumentUsageError{"门幅选项只用于 --combine / the plant options go with --combine"};
        std::optional<DeckleSettings> plant;
        if (combine) {
            try {
                plant = readDeckleOptions(options);
            } catch (const DeckleUsageError& e) {
                throw DocumentUsageError{e.message};
            }
        }
        const auto file = pathArgument(requiredOption(options, "--db"));
        const std::vector<std::string> ids = parseIds(requiredOption(options, "--ids"));
        const LengthUnit unit = parseUnit(options);
        const auto text = [&options](const std::string& name) {
            const auto it = options.find(name);
            return it == options.end() ? std::string() : trim(it->second);
        };
        const std::optional<std::string> delivery = normalizeDeliveryDate(text("--delivery"));
        if (!delivery)
            throw DocumentUsageError{"交货日期无法识别 / cannot read the delivery date: " +
                                     text("--delivery")};
        std::optional<std::filesystem::path> png;
        if (options.count("--png"))
            png = pathArgument(requiredOption(options, "--png"));
        std::optional<std::filesystem::path> pdf;
        if (options.count("--pdf"))
            pdf = pathArgument(requiredOption(options, "--pdf"));

        requireDatabaseFile(file);
        AppDatabase database(file);
        const std::vector<RecordItem> rows = loadRecords(database, ids, unit);

        const std::int64_t now = nowMillis();
        const UtcOffset offset = systemUtcOffset();
        const OrderNames names{text("--supplier"), text("--customer"), *delivery};
        std::optional<CombinedPlan> plan;
        if (plant) {
            std::vector<RecordValues> records;
            for (const RecordItem& row : rows)
                records.push_back(row.record());
            const auto report = combineRecords(records, *plant, unit);
            if (!report)
                throw DocumentFailure{report.error()};
            plan = report->plan;
        }
        Json payload = buildOrderPreviewPayload(rows, unit, names, formatDateMinute(now, offset), plan);
        const OrderNumberStore numbers(database);
        const std::string number =
            numbers.reserve(orderDayFromTime(payload["now"].get<std::string>()).value_or(""), now);
        payload["orderNumber"] = number;
        numbers.attachOrder(number, "", orderSheetJson(orderSheetFromPayload(payload)).dump());

        // The number is taken only with its document: when the PDF or the picture cannot be written, it is
        // given back.
        std::string error;
        if (pdf) // one load of the renderer writes both files
            error = renderDocument("order", payload.dump(), *pdf, png.value_or(""));
        else if (png)
            error = renderOrderSheetPng(payload.dump(), *png);
        if (!error.empty()) {
            numbers.release(number);
            throw DocumentFailure{error};
        }
        std::string warning;
        if (const std::vector<std::size_t> missing = rowsWithoutMaterial(rows); !missing.empty()) {
            std::string ids;
            for (const std::size_t i : missing)
                ids += (ids.empty() ? "" : "、") + rows[i].record().id;
            warning = "welmora order: 注意：记录 " + ids + " 没有材质，订购单上的材质一栏是空的 / records " +
                      "without material\n";
        }
        return {kExitOk, payload.dump(2) + "\n", warning};
    });
}

CommandOutput runExport(const std::vector<std::string>& args)
{
    if (wantsHelp(args))
        return {kExitOk, exportHelp(), ""};
    return runDocument("export", [&]() -> CommandOutput {
        const auto options = parseDocumentOptions(args, {"--db", "--ids", "--csv", "--xlsx", "--unit"});
        const auto file = pathArgument(requiredOption(options, "--db"));
        const std::vector<std::string> ids = parseIds(requiredOption(options, "--ids"));
        const auto csv = options.find("--csv");
        const auto xlsx = options.find("--xlsx");
        if (csv == options.end() && xlsx == options.end())
            throw DocumentUsageError{"缺少输出文件 --csv 或 --xlsx / missing --csv or --xlsx"};
        const LengthUnit unit = parseUnit(options);

        requireDatabaseFile(file);
        AppDatabase database(file);
        const std::vector<RecordItem> rows = loadRecords(database, ids, unit);
        const UtcOffset offset = systemUtcOffset();
        Json out = Json::object();
        if (csv != options.end()) {
            writeOutputFile(pathArgument(csv->second), recordsCsvFileContent(rows, offset));
            out["csv"] = csv->second;
        }
        if (xlsx != options.end()) {
            if (const auto error =
                    writeXlsxFile(pathArgument(xlsx->second), recordsSpreadsheet(rows, offset), "订单记录"))
                throw DocumentFailure{*error};
            out["xlsx"] = xlsx->second;
        }
        out["rows"] = rows.size();
        return {kExitOk, out.dump(2) + "\n", ""};
    });
}

} // namespace welmora::cli
