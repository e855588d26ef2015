#include "quote_command.h"

#include "core/base/text_utils.h"
#include "core/sales/quotation.h"
#include "document_source.h"
#include "sheet_renderer.h"
#include "storage/app_database.h"
#include "storage/customer_store.h"
#include "storage/quotation_store.h"
#include "storage/storage_error.h"

#include <SQLiteCpp/Exception.h>
#include <algorithm>

namespace welmora::cli {

namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace

std::string quoteHelp()
{
    return R"(用法 / Usage:
  welmora quote --db PATH --ids ID1,ID2,ID3 [--customer 名称] --pdf OUT.pdf [--png OUT.png] [--text]

按记录页“生成报价单”的规则，用数据库中这些计算记录和数据库中保存的公司信息生成客户报价单，
写出 A4 PDF（可选同时写出图片），保存到报价单记录，并输出报价单的 JSON：number（报价单号，在该数据库
中唯一）、customer、date、validUntil、company、header、rows（每行的 cells 与表头顺序相同，另有
unitPrice、amount 等）、total（合计）、tax（税额）、payable（应付金额）。
Makes the customer quotation of these saved calculations as the history page's "生成报价单" does, with
the company profile stored in the database; writes the A4 PDF (and optionally the picture), keeps it in
the quotation history and prints the quotation as JSON.

选项 / Options:
  --db PATH         数据库文件 / the database file (必需 / required)
  --ids LIST        记录编号，逗号分隔，按此顺序列出 / record ids, comma separated (必需 / required)
  --customer 名称   客户名称；不填时取记录中的客户 / the customer; by default the records' customer
  --customer-id ID 客户档案中的客户，印其名称 / a customer of the database, printed by its name
  --pdf OUT.pdf     写出 A4 PDF / the PDF to write (必需 / required)
  --png OUT.png     同时写出报价单图片 / also write the picture for chat
  --text            在 JSON 中加上 text：可直接粘贴到聊天中的纯文字 / add "text", the plain text for chat

退出码 / Exit codes: 0 成功 / success; 1 找不到记录、没有记录、文件问题 / unknown ids, no ids, file
problems; 2 参数错误 / usage error.
)";
}

CommandOutput runQuote(const std::vector<std::string>& args)
{
    for (const auto& a : args) {
        if (a == "--help" || a == "-h")
            return {kExitOk, quoteHelp(), ""};
    }
    try {
        // "--text" is a switch; every other option takes a value.
        std::vector<std::string> rest;
        bool withText = false;
        for (const auto& a : args) {
            if (a == "--text") {
                if (withText)
                    throw DocumentUsageError{"选项重复 / option given twice: --text"};
                withText = true;
            } else {
                rest.push_back(a);
            }
        }
        const auto options =
            parseDocumentOptions(rest, {"--db", "--ids", "--customer", "--customer-id", "--pdf", "--png"});
        if (options.count("--customer") && options.count("--customer-id"))
            throw DocumentUsageError{
                "--customer 和 --customer-id 只能用一个 / give --customer or --customer-id, not both"};
        const fs::path file = pathArgument(requiredOption(options, "--db"));
        const auto idsOption = options.find("--ids");
        if (idsOption == options.end())
            throw DocumentUsageError{"缺少必需选项 / missing required option --ids"};
        const fs::path pdf = pathArgument(requiredOption(options, "--pdf"));
        fs::path png;
        if (options.count("--png"))
            png = pathArgument(requiredOption(options, "--png"));

        // An empty list names no record to quote: a message, as for ids that no record has.
        std::vector<std::string> ids;
        try {
            ids = parseIds(idsOption->second);
        } catch (const DocumentUsageError&) {
            throw DocumentFailure{"没有要报价的记录 / no record ids given"};
        }

        requireDatabaseFile(file);
        AppDatabase database(file);
        std::vector<RecordValues> records;
        for (const RecordItem& item : loadRecords(database, ids, LengthUnit::cm))
            records.push_back(item.record());

        const QuotationStore store(database);
        QuotationInputs inputs;
        inputs.nowMillis = nowMillis();
        inputs.utcOffset = systemUtcOffset();
        inputs.company = store.companyProfile();
        const auto customer = options.find("--customer");
        inputs.customer = customer != options.end() ? trim(customer->second) : commonCustomer(records);
        if (const auto id = options.find("--customer-id"); id != options.end()) {
            const auto named = CustomerStore(database).find(trim(id->second));
            if (!named || named->deleted)
                throw DocumentFailure{"没有编号为 " + trim(id->second) +
                                      " 的客户 / no customer with that id"};
            inputs.customer = named->name;
        }
        Expected<Quotation> built = buildQuotation(records, inputs);
        if (!built)
            throw DocumentFailure{built.error()};
        Quotation quotation = std::move(built).value();
        quotation.number = store.reserveNumber(quotationDay(quotation.date).value_or(""), inputs.nowMillis);

        // The number is taken only with its document: when the PDF or the picture cannot be written, it
        // is given back.
        const Json json = quotationJson(quotation);
        if (const std::string error = renderDocument("quotation", json.dump(), pdf, png); !error.empty()) {
            store.releaseNumber(quotation.number);
            throw DocumentFailure{error};
        }
        std::error_code ignored;
        const fs::path stored = fs::absolute(pdf, ignored);
        store.save({quotation.number, inputs.nowMillis, quotation.customer, quotation.totalFen, json.dump(),
                    utf8(stored.empty() ? pdf : stored)});

        Json out = json;
        out["pdf"] = utf8(pdf);
        if (!png.empty())
            out["png"] = utf8(png);
        if (withText)
            out["text"] = quotationPlainText(quotation);
        return {kExitOk, out.dump(2) + "\n", ""};
    } catch (const DocumentUsageError& e) {
        return {kExitUsage, "", "welmora quote: " + e.message + "\n"};
    } catch (const DocumentFailure& e) {
        return {kExitMessage, "", "welmora quote: " + e.message + "\n"};
    } catch (const StorageError& e) {
        return {kExitMessage, "", "welmora quote: " + std::string(e.what()) + "\n"};
    } catch (const SQLite::Exception& e) {
        return {kExitMessage, "", "welmora quote: " + std::string(e.what()) + "\n"};
    }
}

} // namespace welmora::cli
