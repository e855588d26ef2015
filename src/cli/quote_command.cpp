#include "quote_command.h"

#include "core/base/text_utils.h"
#include "core/sales/quotation.h"
#include "core/units/decimal.h"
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
  --customer 名称   客户名称；不填时取记录中的客户。记录属于多个客户时必需，只报该客户的记录 /
                    the customer; by default the records' customer. Required when the records belong
                    to several customers: only that customer's records are quoted
  --customer-id ID 客户档案中的客户，印其名称 / a customer of the database, printed by its name
  --pdf OUT.pdf     写出 A4 PDF / the PDF to write (必需 / required)
  --png OUT.png     同时写出报价单图片 / also write the picture for chat
  --text            在 JSON 中加上 text：可直接粘贴到聊天中的纯文字 / add "text", the plain text for chat

公司信息缺少公司名称、地址或电话时，报价单照常生成，标准错误输出中给出提示（用 welmora company set 填写）。
Without the seller's name, address or phone the quotation is still made and a warning goes to the
standard error (fill them in with `welmora company set`).

退出码 / Exit codes: 0 成功 / success; 1 找不到记录、没有记录、记录属于多个客户而未给 --customer、文件问题
/ unknown ids, no ids, records of several customers without --customer, file problems; 2 参数错误 /
usage error.
)";
}

std::string companyHelp()
{
    return R"(用法 / Usage:
  welmora company show --db PATH
  welmora company set --db PATH [--name 名称] [--address 地址] [--contact 联系人] [--phone 电话]
                      [--tax-number 税号] [--bank-account 开户行及账号] [--validity-days 天数]
                      [--tax-rate 税率%] [--tax 含税|不含税] [--terms 条款]

读取或修改数据库中保存的公司信息（即“更多功能”›“公司信息”编辑、每张报价单上印出的卖方信息），输出其 JSON：
name、address、contact、phone、taxNumber、bankAccount、logoPath、validityDays、taxRatePercent、
pricesIncludeTax、terms。set 只改给出的项，给空文字即清空该项；徽标请在窗口中选择。
Reads or changes the seller's company profile stored in the database (what the window "公司信息" edits
and every quotation prints) and prints it as JSON. set changes the fields given and keeps the others; an
empty text clears a field. The logo is chosen in the window.

退出码 / Exit codes: 0 成功 / success; 1 文件问题或数值超出范围 / file problems or a value out of range;
2 参数错误 / usage error.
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
        // One customer per quotation: records of several customers need --customer, which picks that
        // customer's records; for records of one customer it names whom the sheet is made out to.
        const auto customer = options.find("--customer");
        const std::vector<CustomerRecords> groups = recordsByCustomer(records);
        std::vector<std::string> leftOut;
        if (groups.size() > 1) {
            std::string names;
            for (const CustomerRecords& group : groups)
                names += (names.empty() ? "" : "、") + customerGroupName(group.customer);
            if (customer == options.end())
                throw DocumentFailure{
                    "所选记录属于多个客户：" + names +
                    "；一张报价单只报一个客户，请用 --customer 指定 / the records belong to "
                    "several customers, name one with --customer"};
            const std::string wanted = trim(customer->second);
            const auto chosen = std::find_if(groups.begin(), groups.end(), [&](const CustomerRecords& g) {
                return g.customer == wanted || (g.customer.empty() && wanted == customerGroupName(""));
            });
            if (chosen == groups.end())
                throw DocumentFailure{"所选记录中没有客户“" + wanted + "”的记录，记录的客户有：" + names +
                                      " / no record of this customer among the records"};
            for (const RecordValues& record : records) {
                const bool kept = std::any_of(chosen->records.begin(), chosen->records.end(),
                                              [&](const RecordValues& r) { return r.id == record.id; });
                if (!kept)
                    leftOut.push_back(record.id);
            }
            records = chosen->records;
            inputs.customer = chosen->customer;
        } else {
            inputs.customer = customer != options.end() ? trim(customer->second) : commonCustomer(records);
        }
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
        if (!leftOut.empty())
            out["leftOut"] = leftOut;
        out["pdf"] = utf8(pdf);
        if (!png.empty())
            out["png"] = utf8(png);
        if (withText)
            out["text"] = quotationPlainText(quotation);
        std::string warning;
        if (const std::optional<std::string> missing = sellerWarning(quotation.company))
            warning = "welmora quote: 注意：" + *missing + "（welmora company set）/ the quotation has no " +
                      "complete seller: fill in the company profile\n";
        return {kExitOk, out.dump(2) + "\n", warning};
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

CommandOutput runCompany(const std::vector<std::string>& args)
{
    if (args.empty())
        return {kExitUsage, "", companyHelp()};
    for (const auto& a : args) {
        if (a == "--help" || a == "-h")
            return {kExitOk, companyHelp(), ""};
    }
    const std::string& action = args.front();
    if (action != "show" && action != "set")
        return {kExitUsage, "", "welmora company: 未知操作 / unknown action: " + action + "\n"};
    try {
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        const std::vector<std::string> known =
            action == "show"
                ? std::vector<std::string>{"--db"}
                : std::vector<std::string>{"--db",       "--name",       "--address",      "--contact",
                                           "--phone",    "--tax-number", "--bank-account", "--validity-days",
                                           "--tax-rate", "--tax",        "--terms"};
        const auto options = parseDocumentOptions(rest, known);
        const fs::path file = pathArgument(requiredOption(options, "--db"));
        CompanyProfile profile;
        const auto text = [&options](const char* name, std::string& field) {
            if (const auto it = options.find(name); it != options.end())
                field = trim(it->second);
        };
        if (action == "set") {
            // Every value is read before the file is touched, so a wrong one changes nothing.
            std::optional<int> days;
            if (const auto it = options.find("--validity-days"); it != options.end()) {
                const std::optional<long long> value = parseInteger(it->second);
                if (!value || *value < 1 || *value > CompanyProfile::kMaxValidityDays)
                    throw DocumentUsageError{"--validity-days 应为 1 至 365 的整数 / must be a whole number "
                                             "of days from 1 to 365"};
                days = static_cast<int>(*value);
            }
            std::optional<double> rate;
            if (const auto it = options.find("--tax-rate"); it != options.end()) {
                std::string typed = trim(it->second);
                if (!typed.empty() && typed.back() == '%')
                    typed.pop_back();
                rate = parseUserNumber(typed);
                if (!rate || !(*rate >= 0 && *rate <= 100))
                    throw DocumentUsageError{"--tax-rate 应为 0 至 100 的百分数 / must be a percentage "
                                             "from 0 to 100"};
            }
            std::optional<bool> included;
            if (const auto it = options.find("--tax"); it != options.end()) {
                const std::string mode = trim(it->second);
                if (mode == "含税" || mode == "included")
                    included = true;
                else if (mode == "不含税" || mode == "excluded")
                    included = false;
                else
                    throw DocumentUsageError{"--tax 应为 含税 或 不含税 / must be included or excluded"};
            }
            requireDatabaseFile(file);
            AppDatabase database(file);
            const QuotationStore store(database);
            profile = store.companyProfile();
            text("--name", profile.name);
            text("--address", profile.address);
            text("--contact", profile.contact);
            text("--phone", profile.phone);
            text("--tax-number", profile.taxNumber);
            text("--bank-account", profile.bankAccount);
            text("--terms", profile.terms);
            if (days)
                profile.validityDays = *days;
            if (rate)
                profile.taxRatePercent = *rate;
            if (included)
                profile.pricesIncludeTax = *included;
            if (const std::optional<std::string> invalid = validateCompanyProfile(profile))
                throw DocumentFailure{*invalid};
            store.saveCompanyProfile(profile);
        } else {
            requireDatabaseFile(file);
            AppDatabase database(file);
            profile = QuotationStore(database).companyProfile();
        }
        std::string warning;
        if (const std::optional<std::string> missing = sellerWarning(profile))
            warning = "welmora company: 注意：" + *missing + " / the profile has no complete seller\n";
        return {kExitOk, companyProfileJson(profile).dump(2) + "\n", warning};
    } catch (const DocumentUsageError& e) {
        return {kExitUsage, "", "welmora company: " + e.message + "\n"};
    } catch (const DocumentFailure& e) {
        return {kExitMessage, "", "welmora company: " + e.message + "\n"};
    } catch (const StorageError& e) {
        return {kExitMessage, "", "welmora company: " + std::string(e.what()) + "\n"};
    } catch (const SQLite::Exception& e) {
        return {kExitMessage, "", "welmora company: " + std::string(e.what()) + "\n"};
    }
}

} // namespace welmora::cli
