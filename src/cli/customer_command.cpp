#include "customer_command.h"

#include "core/base/json.h"
#include "core/base/text_utils.h"
#include "core/documents/csv_export.h"
#include "core/records/saved_record.h"
#include "core/sales/customer_name.h"
#include "core/sales/customer_search.h"
#include "core/units/decimal.h"
#include "document_source.h"
#include "formats/csv_table.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/customer_store.h"
#include "storage/grade_library_store.h"
#include "storage/product_requote.h"
#include "storage/storage_error.h"

#include <SQLiteCpp/Exception.h>
#include <map>
#include <optional>
#include <random>

namespace welmora::cli {

namespace {

struct UsageError
{
    std::string message;
};

struct Failure
{
    std::string message;
};

// Options with a value ("--name value" or "--name=value"); the repeatable ones collect every value.
struct Arguments
{
    std::map<std::string, std::vector<std::string>> options;
    std::vector<std::string> positional;

    std::optional<std::string> value(const std::string& name) const
    {
        const auto it = options.find(name);
        if (it == options.end())
            return std::nullopt;
        return it->second.back();
    }
    const std::vector<std::string>& values(const std::string& name) const
    {
        static const std::vector<std::string> none;
        const auto it = options.find(name);
        return it == options.end() ? none : it->second;
    }
};

const std::vector<std::string> kRepeatable = {"--phone", "--contact", "--grade-price", "--grade-markup",
                                              "--remove-grade"};

Arguments parseArguments(const std::vector<std::string>& args, const std::vector<std::string>& known)
{
    Arguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        if (!startsWith(name, "--")) {
            out.positional.push_back(name);
            continue;
        }
        std::optional<std::string> value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw UsageError{"未知选项 / unknown option: " + name};
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError{"选项缺少值 / missing value for option " + name};
            value = args[++i];
        }
        auto& list = out.options[name];
        if (!list.empty() && std::find(kRepeatable.begin(), kRepeatable.end(), name) == kRepeatable.end())
            throw UsageError{"选项重复 / option given twice: " + name};
        list.push_back(*value);
    }
    return out;
}

const std::vector<std::string> kDetailOptions = {
    "--short",          "--contact",    "--phone",       "--address",      "--tax-number",
    "--bank",           "--account",    "--terms",       "--tax-mode",     "--tax-rate",
    "--delivery",       "--notes",      "--grade-price", "--grade-markup", "--remove-grade",
    "--default-markup", "--min-charge", "--archived",    "--name"};

std::vector<std::string> withDb(std::vector<std::string> names)
{
    names.push_back("--db");
    return names;
}

std::unique_ptr<AppDatabase> openDatabase(const Arguments& a)
{
    const auto db = a.value("--db");
    if (!db)
        throw UsageError{"缺少必需选项 / missing required option --db"};
    const auto file = pathArgument(*db);
    try {
        requireDatabaseFile(file);
    } catch (const DocumentFailure& e) {
        throw Failure{e.message};
    }
    return std::make_unique<AppDatabase>(file);
}

std::string onlyPositional(const Arguments& a, const char* what)
{
    if (a.positional.size() != 1)
        throw UsageError{std::string("需要一个") + what + " / expected one " + what};
    return a.positional.front();
}

// "K=A 三层C=4.50": the grade is everything before the last "=" (grade names hold "=" themselves).
std::pair<std::string, std::string> gradeAndRule(const std::string& text, const char* option)
{
    const auto eq = text.rfind('=');
    if (eq == std::string::npos || eq == 0 || trimView(text.substr(0, eq)).empty())
        throw UsageError{std::string(option) +
                         " 应写成 材质=价格，如 \"K=A 三层C=4.50\" / expected GRADE=PRICE: " + text};
    return {trim(text.substr(0, eq)), text.substr(eq + 1)};
}

PriceRule readRule(const std::string& text, bool markupOnly, const char* option)
{
    std::string message;
    const auto rule = parsePriceRule(text, &message);
    if (!rule)
        throw UsageError{std::string(option) + "：" + message};
    if (markupOnly && rule->kind == PriceRule::Kind::fixed)
        throw UsageError{std::string(option) + " 应为加价，如 +10% 或 +0.3 / expected a markup: " + text};
    return *rule;
}

// Applies the detail options to a customer (only those given).
void applyDetails(const Arguments& a, Customer& c)
{
    if (const auto v = a.value("--name"))
        c.name = *v;
    if (const auto v = a.value("--short"))
        c.shortName = *v;
    const auto& names = a.values("--contact");
    const auto& phones = a.values("--phone");
    if (!names.empty() || !phones.empty()) {
        c.contacts.clear();
        for (std::size_t i = 0; i < std::max(names.size(), phones.size()); ++i)
            c.contacts.push_back(
                {i < names.size() ? trim(names[i]) : "", i < phones.size() ? trim(phones[i]) : ""});
    }
    const auto text = [&](const char* option, std::string& target) {
        if (const auto v = a.value(option))
            target = trim(*v);
    };
    text("--address", c.address);
    text("--tax-number", c.taxNumber);
    text("--bank", c.bankName);
    text("--account", c.bankAccount);
    text("--delivery", c.deliveryAddress);
    text("--notes", c.notes);
    if (const auto v = a.value("--terms")) {
        const auto terms = parsePaymentTerms(*v);
        if (!terms)
            throw UsageError{"付款方式应为 现结、月结N天 或 预付 / --terms must be 现结, 月结N or 预付: " +
                             *v};
        c.terms = *terms;
    }
    if (const auto v = a.value("--tax-mode")) {
        const std::string mode = trim(*v);
        if (mode != "含税" && mode != "不含税")
            throw UsageError{"--tax-mode 只能是 含税 或 不含税 / must be 含税 or 不含税: " + *v};
        c.pricesIncludeTax = mode == "含税";
    }
    if (const auto v = a.value("--tax-rate")) {
        const auto rate = parseUserNumber(*v);
        if (!rate)
            throw UsageError{"--tax-rate 的值不是数字 / not a number: " + *v};
        c.taxRatePercent = *rate;
    }
    for (const std::string& line : a.values("--grade-price")) {
        const auto [grade, rule] = gradeAndRule(line, "--grade-price");
        const PriceRule parsed = readRule(rule, false, "--grade-price");
        if (parsed.kind != PriceRule::Kind::fixed)
            throw UsageError{
                "--grade-price 是每平方米价格，加价请用 --grade-markup / a price, not a markup: " + line};
        c.pricing.setLine(grade, parsed);
    }
    for (const std::string& line : a.values("--grade-markup")) {
        const auto [grade, rule] = gradeAndRule(line, "--grade-markup");
        c.pricing.setLine(grade, readRule(rule, true, "--grade-markup"));
    }
    for (const std::string& grade : a.values("--remove-grade")) {
        std::erase_if(c.pricing.grades, [&](const GradePriceLine& l) { return l.grade == trim(grade); });
    }
    if (const auto v = a.value("--default-markup")) {
        if (trimView(*v).empty() || trim(*v) == "无")
            c.pricing.defaultMarkup.reset();
        else
            c.pricing.defaultMarkup = readRule(*v, true, "--default-markup");
    }
    if (const auto v = a.value("--min-charge")) {
        if (trimView(*v).empty() || trim(*v) == "无") {
            c.pricing.minimumCharge.reset();
        } else {
            const auto charge = parseUserNumber(*v);
            if (!charge || *charge < 0)
                throw UsageError{"--min-charge 应为不小于 0 的金额 / must be an amount of 0 or more: " + *v};
            c.pricing.minimumCharge = *charge;
        }
    }
    if (const auto v = a.value("--archived")) {
        if (*v != "yes" && *v != "no")
            throw UsageError{"--archived 只能是 yes 或 no / must be yes or no: " + *v};
        c.archived = *v == "yes";
    }
}

Customer requireCustomer(const CustomerStore& store, const std::string& id)
{
    const auto c = store.find(trim(id));
    if (!c || c->deleted)
        throw Failure{"没有编号为 " + trim(id) + " 的客户 / no customer with that id"};
    return *c;
}

std::vector<GradeBoardPrice> boardPrices(AppDatabase& database)
{
    const GradeLibraryStore library(database);
    const FluteTable flutes = library.fluteTable();
    std::vector<GradeBoardPrice> out;
    for (const BoardGrade& grade : library.boardGrades()) {
        const auto figures = computeBoardFigures(grade, flutes);
        out.push_back({grade.name, figures ? figures->boardPricePerM2 : std::nullopt});
    }
    return out;
}

Json belowBoardJson(const std::vector<PriceBelowBoard>& below)
{
    Json out = Json::array();
    for (const auto& b : below)
        out.push_back(Json{{"grade", b.grade}, {"fixedPrice", b.fixedPrice}, {"boardPrice", b.boardPrice}});
    return out;
}

Json listingJson(const ProductListing& listing)
{
    Json json = customerProductJson(listing.product);
    json["lastUnitPrice"] = listing.lastUnitPrice ? Json(*listing.lastUnitPrice) : Json(nullptr);
    json["lastTotal"] = listing.lastTotal ? Json(*listing.lastTotal) : Json(nullptr);
    json["lastQuotedAt"] = listing.lastQuotedAt ? Json(*listing.lastQuotedAt) : Json(nullptr);
    json["lastRecordId"] = listing.lastRecordId;
    return json;
}

// The CSV columns of import and export.
const std::vector<std::string> kCsvHeader = {"名称", "简称",     "联系人", "电话",     "地址",
                                             "税号", "开户行",   "账号",   "付款方式", "含税/不含税",
                                             "税率", "送货地址", "备注"};

std::string joined(const std::vector<CustomerContact>& contacts, bool phones)
{
    std::string out;
    for (const auto& c : contacts)
        out += (out.empty() ? "" : "、") + (phones ? c.phone : c.name);
    return out;
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    const std::string sep = "、";
    while (true) {
        const auto at = text.find(sep, start);
        out.push_back(trim(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos)
            break;
        start = at + sep.size();
    }
    return out;
}

// "13", "6.5": the rate without trailing zeros.
std::string rateText(double rate)
{
    std::string text = formatFixed(rate, 4);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string exportCsv(const std::vector<Customer>& customers)
{
    std::string out = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < kCsvHeader.size(); ++i)
        out += (i ? "," : "") + csvField(kCsvHeader[i]);
    out += "\r\n";
    for (const Customer& c : customers) {
        const std::vector<std::string> cells = {c.name,
                                                c.shortName,
                                                joined(c.contacts, false),
                                                joined(c.contacts, true),
                                                c.address,
                                                c.taxNumber,
                                                c.bankName,
                                                c.bankAccount,
                                                paymentTermsText(c.terms),
                                                c.pricesIncludeTax ? "含税" : "不含税",
                                                rateText(c.taxRatePercent),
                                                c.deliveryAddress,
                                                c.notes};
        for (std::size_t i = 0; i < cells.size(); ++i)
            out += (i ? "," : "") + csvTextField(cells[i]);
        out += "\r\n";
    }
    return out;
}

// One CSV row as the options of `customer set` would give it; only the non-empty cells count.
Arguments rowArguments(const BatchTable& table, const std::vector<std::string>& row)
{
    Arguments a;
    const std::map<std::string, std::string> optionOf = {
        {"名称", "--name"},      {"简称", "--short"},
        {"地址", "--address"},   {"税号", "--tax-number"},
        {"开户行", "--bank"},    {"账号", "--account"},
        {"付款方式", "--terms"}, {"含税/不含税", "--tax-mode"},
        {"税率", "--tax-rate"},  {"送货地址", "--delivery"},
        {"备注", "--notes"}};
    for (std::size_t i = 0; i < table.header.size() && i < row.size(); ++i) {
        const std::string head = customerNameKey(table.header[i]);
        const std::string cell = trim(row[i]);
        if (cell.empty())
            continue;
        if (head == "联系人" || head == "电话") {
            a.options[head == "联系人" ? "--contact" : "--phone"] = splitList(cell);
            continue;
        }
        if (const auto it = optionOf.find(head); it != optionOf.end())
            a.options[it->second] = {head == "税率" && cell.ends_with("%") ? cell.substr(0, cell.size() - 1)
                                                                           : cell};
    }
    return a;
}

Json importCsv(const CustomerStore& store, const std::filesystem::path& file)
{
    const Expected<BatchTable> table = readCsvTableFile(file);
    if (!table)
        throw Failure{table.error()};
    bool hasName = false;
    for (const auto& h : table->header)
        hasName = hasName || customerNameKey(h) == "名称";
    if (!hasName)
        throw Failure{"表格没有“名称”列 / the table has no 名称 column"};
    Json skipped = Json::array();
    int added = 0;
    int updated = 0;
    for (std::size_t r = 0; r < table->rows.size(); ++r) {
        const int line = static_cast<int>(r) + 2;
        try {
            const Arguments a = rowArguments(*table, table->rows[r]);
            const auto name = a.value("--name");
            if (!name)
                throw StorageError("客户名称不能为空");
            if (auto existing = store.findByName(*name)) {
                Customer c = *existing;
                const std::string keepName = c.name;
                applyDetails(a, c);
                c.name = keepName;
                store.update(c);
                ++updated;
            } else {
                Customer c;
                applyDetails(a, c);
                store.add(c);
                ++added;
            }
        } catch (const UsageError& e) {
            skipped.push_back(Json{{"row", line}, {"message", e.message}});
        } catch (const DatabaseError&) {
            throw;
        } catch (const StorageError& e) {
            skipped.push_back(Json{{"row", line}, {"message", std::string(e.what())}});
        }
    }
    Json out = Json::object();
    out["added"] = added;
    out["updated"] = updated;
    out["skipped"] = skipped;
    return out;
}

Json customerSummary(const Customer& c, std::int64_t records)
{
    Json json = customerJson(c);
    json["records"] = records;
    return json;
}

CommandOutput runCustomerCommand(const std::string& sub, const std::vector<std::string>& rest)
{
    if (sub == "add") {
        const Arguments a = parseArguments(rest, withDb(kDetailOptions));
        const std::string name = onlyPositional(a, "客户名称 / customer name");
        Customer c;
        c.name = name;
        applyDetails(a, c);
        c.name = name;
        const auto database = openDatabase(a);
        const CustomerStore store(*database);
        return {kExitOk, customerJson(store.add(c)).dump(2) + "\n", ""};
    }
    if (sub == "list") {
        const Arguments a = parseArguments(rest, {"--db", "--search", "--archived"});
        if (!a.positional.empty())
            throw UsageError{"多余的参数 / unexpected argument: " + a.positional.front()};
        const auto archived = a.value("--archived");
        if (archived && *archived != "yes" && *archived != "no")
            throw UsageError{"--archived 只能是 yes 或 no / must be yes or no: " + *archived};
        const auto database = openDatabase(a);
        const CustomerStore store(*database);
        const std::vector<Customer> customers = store.list(archived == "yes");
        CustomerSearchIndex index;
        index.assign(customers);
        const auto counts = store.recordCounts();
        Json out = Json::array();
        for (const std::size_t i : index.search(a.value("--search").value_or(""))) {
            const auto count = counts.find(customers[i].id);
            out.push_back(customerSummary(customers[i], count == counts.end() ? 0 : count->second));
        }
        return {kExitOk, out.dump(2) + "\n", ""};
    }
    if (sub == "show") {
        const Arguments a = parseArguments(rest, {"--db"});
        const std::string id = onlyPositional(a, "客户编号 / customer id");
        const auto database = openDatabase(a);
        const CustomerStore store(*database);
        const Customer c = requireCustomer(store, id);
        Json out = customerSummary(c, static_cast<std::int64_t>(store.recordIds(c.id).size()));
        Json products = Json::array();
        for (const auto& listing : store.products(c.id))
            products.push_back(listingJson(listing));
        out["products"] = products;
        out["belowBoardPrice"] = belowBoardJson(pricesBelowBoard(c.pricing, boardPrices(*database)));
        return {kExitOk, out.dump(2) + "\n", ""};
    }
    if (sub == "set") {
        const Arguments a = parseArguments(rest, withDb(kDetailOptions));
        const std::string id = onlyPositional(a, "客户编号 / customer id");
        const auto database = openDatabase(a);
        const CustomerStore store(*database);
        Customer c = requireCustomer(store, id);
        applyDetails(a, c);
        return {kExitOk, customerJson(store.update(c)).dump(2) + "\n", ""};
    }
    if (sub == "merge") {
        const Arguments a = parseArguments(rest, {"--db"});
        if (a.positional.size() != 2)
            throw UsageError{"需要两个客户编号：保留的、并入的 / expected KEEP-ID GONE-ID"};
        const auto database = openDatabase(a);
        const CustomerStore store(*database);
        requireCustomer(store, a.positional[0]);
        requireCustomer(store, a.positional[1]);
        const std::int64_t moved = store.merge(trim(a.positional[0]), trim(a.positional[1]));
        Json out = customerJson(*store.find(trim(a.positional[0])));
        out["recordsMoved"] = moved;
        return {kExitOk, out.dump(2) + "\n", ""};
    }
    if (sub == "import" || sub == "export") {
        const Arguments a = parseArguments(rest, {"--db"});
        const std::string csv = onlyPositional(a, "CSV 文件 / CSV file");
        const auto database = openDatabase(a);
        const CustomerStore store(*database);
        if (sub == "import")
            return {kExitOk, importCsv(store, pathArgument(csv)).dump(2) + "\n", ""};
        const std::vector<Customer> customers = store.list(true);
        try {
            writeOutputFile(pathArgument(csv), exportCsv(customers));
        } catch (const DocumentFailure& e) {
            throw Failure{e.message};
        }
        Json out = Json::object();
        out["file"] = csv;
        out["customers"] = customers.size();
        return {kExitOk, out.dump(2) + "\n", ""};
    }
    throw UsageError{"未知的客户命令 / unknown customer command: " + sub};
}

Json requoteJson(AppDatabase& database, const CustomerStore& store, const std::string& productId)
{
    static std::mt19937 engine{std::random_device{}()};
    const ProductRequote requote = requoteAndSave(database, store, productId, nowMillis(), engine());
    const ProductListing& last = requote.last;
    const CalcRecord& record = requote.record;
    Json out = Json::object();
    out["productId"] = last.product.id;
    out["product"] = last.product.label();
    out["customerId"] = last.product.customerId;
    out["customer"] = record.customer.value_or("");
    out["recordId"] = record.id;
    Json old = Json::object();
    old["recordId"] = last.lastRecordId;
    old["unitPrice"] = last.lastUnitPrice ? Json(*last.lastUnitPrice) : Json(nullptr);
    old["total"] = last.lastTotal ? Json(*last.lastTotal) : Json(nullptr);
    old["quotedAt"] = last.lastQuotedAt ? Json(*last.lastQuotedAt) : Json(nullptr);
    out["old"] = old;
    Json fresh = Json::object();
    fresh["unitPrice"] = record.unitPrice;
    fresh["area"] = record.area;
    fresh["total"] = record.total;
    fresh["charged"] = requote.charge.total;
    fresh["minimumChargeApplied"] = requote.charge.minimumApplied;
    out["new"] = fresh;
    out["priceSource"] =
        Json{{"source", priceSourceKey(requote.price.source)}, {"text", requote.price.sourceText}};
    return out;
}

CommandOutput runProductCommand(const std::string& sub, const std::vector<std::string>& rest)
{
    if (sub == "add") {
        const Arguments a =
            parseArguments(rest, {"--db", "--customer-id", "--record", "--name", "--code", "--notes"});
        if (!a.positional.empty())
            throw UsageError{"多余的参数 / unexpected argument: " + a.positional.front()};
        const auto customerId = a.value("--customer-id");
        const auto recordId = a.value("--record");
        if (!customerId || !recordId)
            throw UsageError{"需要 --customer-id 和 --record / --customer-id and --record are required"};
        const auto database = openDatabase(a);
        const CustomerStore store(*database);
        requireCustomer(store, *customerId);
        const auto record = CalcRecordStore(*database).getById(trim(*recordId));
        if (!record)
            throw Failure{"没有编号为 " + trim(*recordId) + " 的记录 / no record with that id"};
        CustomerProduct product =
            productFromRecord(*record, a.value("--name").value_or(""), a.value("--code").value_or(""),
                              a.value("--notes").value_or(""));
        product.customerId = trim(*customerId);
        return {kExitOk, customerProductJson(store.addProduct(product)).dump(2) + "\n", ""};
    }
    if (sub == "list") {
        const Arguments a = parseArguments(rest, {"--db", "--customer-id"});
        const auto customerId = a.value("--customer-id");
        if (!customerId)
            throw UsageError{"缺少必需选项 / missing required option --customer-id"};
        const auto database = openDatabase(a);
        const CustomerStore store(*database);
        requireCustomer(store, *customerId);
        Json out = Json::array();
        for (const auto& listing : store.products(trim(*customerId)))
            out.push_back(listingJson(listing));
        return {kExitOk, out.dump(2) + "\n", ""};
    }
    if (sub == "requote") {
        const Arguments a = parseArguments(rest, {"--db"});
        const std::string id = trim(onlyPositional(a, "常用箱编号 / product id"));
        const auto database = openDatabase(a);
        const CustomerStore store(*database);
        if (!store.findProduct(id))
            throw Failure{"没有编号为 " + id + " 的常用箱 / no product with that id"};
        const Json requoted = requoteJson(*database, store, id);
        return {kExitOk, requoted.dump(2) + "\n", ""};
    }
    throw UsageError{"未知的常用箱命令 / unknown product command: " + sub};
}

} // namespace

std::string customerHelp()
{
    return R"(用法 / Usage:
  welmora customer add --db DB 名称 [--short 简称] [--contact 联系人] [--phone 电话] [--terms 月结30] …
  welmora customer list --db DB [--search 文字] [--archived yes]
  welmora customer show --db DB ID
  welmora customer set --db DB ID [资料选项] [--grade-price "材质=4.50"] [--grade-markup "材质=+10%|+0.3"]
                       [--default-markup +8%] [--min-charge 200] [--remove-grade 材质] [--archived yes|no]
  welmora customer merge --db DB 保留的ID 并入的ID
  welmora customer import --db DB FILE.csv
  welmora customer export --db DB FILE.csv

客户档案：打印在单据上的名称、简称、联系人和电话、地址、税号、开户行和账号、付款方式（现结 / 月结N天 / 预付）、
含税或不含税及税率、送货地址和备注；客户价按材质填每平方米价格或在板价上加价（+% 或 +元/㎡），其余材质用默认加价，
可设最低收费。list 的 --search 按名称、简称、电话或拼音首字母（hddq → 华东电器）查找。
Customers with their details and own prices; the search matches name, short name, phone or pinyin initials.

资料选项 / detail options: --name --short --contact（可多次）--phone（可多次）--address --tax-number --bank
  --account --terms 现结|月结N|预付 --tax-mode 含税|不含税 --tax-rate 13 --delivery --notes
CSV 列 / CSV columns: 名称,简称,联系人,电话,地址,税号,开户行,账号,付款方式,含税/不含税,税率,送货地址,备注
  （多个联系人、电话用“、”分隔；导入时已有的客户按名称更新，其余新建）

退出码 / Exit codes: 0 成功；1 客户不存在、名称已有、文件无法读取等；2 参数错误。
)";
}

std::string productHelp()
{
    return R"(用法 / Usage:
  welmora product add --db DB --customer-id ID --record 记录ID [--name 品名] [--code 货号] [--notes 印刷说明]
  welmora product list --db DB --customer-id ID
  welmora product requote --db DB 常用箱ID

常用箱：把一条记录存为客户的常用箱（品名、货号、箱型、尺寸、材质、印刷说明）。list 列出每个常用箱的最近报价和日期；
requote 按今日的材质价格和客户价重新计算，保存为新记录，并给出旧价和新价。
A customer's repeat boxes; requote computes the box again with today's grade and customer prices, saves
the new record and prints the old price beside the new one.

退出码 / Exit codes: 0 成功；1 客户、记录或常用箱不存在；2 参数错误。
)";
}

CommandOutput runCustomer(const std::vector<std::string>& args)
{
    if (args.empty() || args.front() == "--help" || args.front() == "-h")
        return {args.empty() ? kExitUsage : kExitOk, args.empty() ? "" : customerHelp(),
                args.empty() ? customerHelp() : ""};
    for (const auto& a : args) {
        if (a == "--help" || a == "-h")
            return {kExitOk, customerHelp(), ""};
    }
    try {
        return runCustomerCommand(args.front(), {args.begin() + 1, args.end()});
    } catch (const UsageError& e) {
        return {kExitUsage, "", "welmora customer: " + e.message + "\n"};
    } catch (const Failure& e) {
        return {kExitMessage, "", "welmora customer: " + e.message + "\n"};
    } catch (const StorageError& e) {
        return {kExitMessage, "", "welmora customer: " + std::string(e.what()) + "\n"};
    } catch (const SQLite::Exception& e) {
        return {kExitMessage, "", "welmora customer: " + std::string(e.what()) + "\n"};
    }
}

CommandOutput runProduct(const std::vector<std::string>& args)
{
    if (args.empty())
        return {kExitUsage, "", productHelp()};
    for (const auto& a : args) {
        if (a == "--help" || a == "-h")
            return {kExitOk, productHelp(), ""};
    }
    try {
        return runProductCommand(args.front(), {args.begin() + 1, args.end()});
    } catch (const UsageError& e) {
        return {kExitUsage, "", "welmora product: " + e.message + "\n"};
    } catch (const Failure& e) {
        return {kExitMessage, "", "welmora product: " + e.message + "\n"};
    } catch (const StorageError& e) {
        return {kExitMessage, "", "welmora product: " + std::string(e.what()) + "\n"};
    } catch (const SQLite::Exception& e) {
        return {kExitMessage, "", "welmora product: " + std::string(e.what()) + "\n"};
    }
}

} // namespace welmora::cli
