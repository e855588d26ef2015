#include "calc_command.h"

#include "core/base/json.h"
#include "core/base/text_utils.h"
#include "core/box/box_metrics.h"
#include "core/box/calc_report.h"
#include "core/box/calculation.h"
#include "core/box/crease_rule.h"
#include "core/box/limit_check.h"
#include "core/box/paper_box_type.h"
#include "core/box/parameter_form_value.h"
#include "core/sales/customer_price.h"
#include "core/units/decimal.h"
#include "core/units/units.h"
#include "document_source.h"
#include "fit_command.h"
#include "grade_options.h"
#include "storage/app_database.h"
#include "storage/customer_store.h"
#include "storage/storage_error.h"

#include <SQLiteCpp/Exception.h>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace welmora::cli {

namespace {

using UsageError = CalcUsageError;

const char* const kOptions[] = {"--length",   "--width",  "--height",       "--unit",       "--tab",
                                "--style",    "--crease", "--ear",          "--edge",       "--spare",
                                "--quantity", "--price",  "--length-limit", "--width-limit"};

bool isKnownOption(const std::string& name, const std::vector<std::string>& extra, bool calcOnly)
{
    for (const char* o : kOptions) {
        if (name == o)
            return true;
    }
    for (const std::string& o : extra) {
        if (name == o)
            return true;
    }
    for (const std::string& o : calcOnly ? gradeOptionNames() : std::vector<std::string>{}) {
        if (name == o)
            return true;
    }
    for (const std::string& o : calcOnly ? deckleOptionNames() : std::vector<std::string>{}) {
        if (name == o)
            return true;
    }
    return false;
}

} // namespace

std::map<std::string, std::string> parseCalcOptions(const std::vector<std::string>& args,
                                                    const std::vector<std::string>& extra, bool calcOnly)
{
    std::map<std::string, std::string> values;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const auto eq = name.find('='); startsWith(name, "--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (!isKnownOption(name, extra, calcOnly))
            throw UsageError{"未知选项 / unknown option: " + name};
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError{"选项缺少值 / missing value for option " + name};
            value = args[++i];
        }
        if (name == "--tuf" && values.contains(name))
            values[name] += "," + *value;
        else
            values[name] = *value;
    }
    return values;
}

namespace {

// The option's text, checked to be a number as the calculator reads one (full-width digits, grouped
// thousands in the quantity); the fallback text when the option is absent.
std::string numberText(const std::map<std::string, std::string>& values, const std::string& name,
                       CalcField field, std::optional<std::string> fallback)
{
    const auto it = values.find(name);
    if (it == values.end()) {
        if (!fallback)
            throw UsageError{"缺少必需选项 / missing required option " + name};
        return *fallback;
    }
    if (trimView(it->second).empty() || !readCalcNumber(field, it->second))
        throw UsageError{"选项 " + name + " 的值不是数字 / value of " + name +
                         " is not a number: " + it->second};
    return it->second;
}

std::string limitText(const std::map<std::string, std::string>& values, const std::string& name)
{
    const auto it = values.find(name);
    if (it == values.end())
        return kDefaultMachineLimit;
    if (trimView(it->second).empty())
        return it->second;
    const auto number = parseUserNumber(it->second);
    if (!number)
        throw UsageError{"选项 " + name + " 的值不是数字 / value of " + name +
                         " is not a number: " + it->second};
    return formatShortest(*number);
}

std::string acceptedStyles()
{
    std::string list;
    for (const std::string& word : styleWords())
        list += (list.empty() ? "" : "、") + word;
    return list;
}

bool isStyleWord(const std::string& word)
{
    for (const std::string& known : styleWords()) {
        if (word == known)
            return true;
    }
    return word == "有底无盖";
}

} // namespace

CalcRequest calcRequestFromOptions(const std::map<std::string, std::string>& values,
                                   const std::function<std::string()>& priceFallback)
{
    auto text = [&](const std::string& name, const std::string& fallback) {
        const auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    };

    const std::string unitText = text("--unit", "cm");
    const std::optional<LengthUnit> parsedUnit = parseLengthUnit(unitText);
    if (!parsedUnit)
        throw UsageError{unitOptionMessage(unitText)};
    const LengthUnit unit = *parsedUnit;
    const std::string tabText = trim(text("--tab", "board"));
    int tab = kBoardTab;
    if (tabText == "carton")
        tab = kCartonTab;
    else if (tabText != "board")
        throw UsageError{"选项 --tab 只能是 board 或 carton / --tab must be board or carton: " + tabText};
    const std::string creaseText = trim(text("--crease", "on"));
    if (creaseText != "on" && creaseText != "off")
        throw UsageError{"选项 --crease 只能是 on 或 off / --crease must be on or off: " + creaseText};
    const bool crease = creaseText == "on";
    const std::string styleText = trim(text("--style", kDefaultStyleWord));
    if (!isStyleWord(styleText))
        throw UsageError{"选项 --style 只能是 " + acceptedStyles() +
                         " / --style must be one of them: " + styleText};

    CalcRequest request;
    request.unit = unit;
    request.length = numberText(values, "--length", CalcField::length, std::nullopt);
    request.width = numberText(values, "--width", CalcField::width, std::nullopt);
    request.height = numberText(values, "--height", CalcField::height, std::nullopt);
    request.ear =
        numberText(values, "--ear", CalcField::ear, formatShortest(fromCm(defaultEarCm(tab), unit)));
    request.edge =
        numberText(values, "--edge", CalcField::edge, formatShortest(fromCm(defaultEdgeCm(tab), unit)));
    request.spare = numberText(values, "--spare", CalcField::spare, "0");
    request.quantity = numberText(values, "--quantity", CalcField::quantity, "100");
    request.unitPrice = numberText(values, "--price", CalcField::unitPrice, priceFallback());
    request.continuousCrease = crease;
    request.style = typeFromBoxType(styleText, crease);
    request.lengthLimit = limitText(values, "--length-limit");
    request.widthLimit = limitText(values, "--width-limit");
    return request;
}

std::string calcHelp()
{
    return R"(用法 / Usage:
  welmora calc --length L --width W --height H [选项 / options]

按计算页“计算”按钮的规则计算纸板展开尺寸、面积、金额和体积，输出一个 JSON 对象。
Computes the board blank, area, price and volume exactly as the calculator's "计算" button does
and prints one JSON object.

选项 / Options (长度、接口、毛边、备用参数和限制均为显示单位 / lengths, ear, edge, spare and
limits are in the display unit):
  --length L          内长 / inside length (必需 / required)
  --width W           内宽 / inside width (必需 / required)
  --height H          内高 / inside height (必需 / required)
  --unit U            显示单位 cm | m | inch | mm，默认 cm / display unit, default cm
  --tab T             board（纸板公式）| carton（纸箱公式），默认 board / default board
  --style WORD        箱型：普通 全包 半包 有地无盖 有盖无底 天地盖 其他，默认 普通 / style word
  --crease on|off     连做 on / 不连做 off，默认 on / continuous crease, default on
  --ear E             接口加的长度 / joint flap (默认 board 4 cm, carton 8 cm)
  --edge X            总宽加的毛边 / edge allowance (默认 board 0.4 cm, carton 4 cm)
  --spare S           备用参数，默认 0，±60 cm 以内 / spare length, default 0, within ±60 cm
  --quantity N        数量，默认 100，0 < N ≤ 1000000000 / quantity, default 100
  --price P           单价（每平方米），默认 1，0 ≤ P ≤ 1000000000 / price per m², default 1
  --length-limit A    展开长度限制，默认 250，空表示不限 / length limit, default 250, empty = none
  --width-limit B     裁切宽度限制，默认 250，空表示不限 / width limit, default 250, empty = none
  --customer 名称     客户名称，原样（去掉首尾空白）写在结果最前 / the customer, printed first as given
  --customer-id ID    客户档案中的客户（需 --db）：名称和编号写在最前；与 --grade 一起时单价取该客户的客户价，
                      最后的 priceSource 说明单价的来源（typed 手动、customerGrade 材质客户价、customerDefault
                      默认加价、boardPrice 板价）/ a customer of the database: with --grade the unit price is the
                      customer's price, and "priceSource" says where it came from

数字可用全角数字（６０）；数量可带千位分隔符（1,500）。
Numbers may use full-width digits; the quantity may group thousands with commas.

退出码 / Exit codes: 0 成功 / success; 1 有校验或超限提示，提示在 "message" 或 "limitMessage"，
结果为 null / validation or limit message, results null on a validation message;
2 参数错误（未知选项、不是数字、未知单位或箱型、材质写法有误）/ usage error (unknown option, not a
number, unknown unit or style, a grade that cannot be read).

)" + gradeOptionsHelp() +
           "\n" + deckleOptionsHelp() +
           R"(最优门幅追加在最后：deckleFit（同 welmora fit 的 best），尺寸无效或没有合适门幅时为 null。
The best corrugator width is appended last as "deckleFit" (as "best" of welmora fit), null when the
calculation is refused or no width fits.
)";
}

namespace {

// The customer of "--customer-id" (with "--db"), none without the option.
std::optional<Customer> calcCustomer(const std::map<std::string, std::string>& values)
{
    const auto id = values.find("--customer-id");
    if (id == values.end())
        return std::nullopt;
    if (values.contains("--customer"))
        throw UsageError{
            "--customer 和 --customer-id 只能用一个 / give --customer or --customer-id, not both"};
    const auto db = values.find("--db");
    if (db == values.end())
        throw UsageError{"--customer-id 需要用 --db PATH 指定数据库文件 / --customer-id needs --db PATH"};
    const auto file = pathArgument(db->second);
    try {
        requireDatabaseFile(file);
    } catch (const DocumentFailure& e) {
        throw GradeFailure{e.message};
    }
    AppDatabase database(file);
    const auto customer = CustomerStore(database).find(trim(id->second));
    if (!customer || customer->deleted)
        throw GradeFailure{"没有编号为 " + trim(id->second) + " 的客户 / no customer with that id"};
    return customer;
}

} // namespace

CommandOutput runCalc(const std::vector<std::string>& args)
{
    for (const auto& a : args) {
        if (a == "--help" || a == "-h")
            return {kExitOk, calcHelp(), ""};
    }
    try {
        const auto values = parseCalcOptions(args, {"--customer", "--customer-id"}, true);
        const std::optional<Customer> customer = calcCustomer(values);
        // With a customer, --db is the customer's database, also without a grade.
        auto gradeValues = values;
        if (customer && !values.contains("--grade"))
            gradeValues.erase("--db");
        std::optional<GradeOptions> grade;
        std::optional<UnitPrice> customerPrice;
        // A grade with prices gives the price per m² unless one is typed (a customer's price for the
        // grade before the board price); the grade is read after the sizes, before the price.
        const CalcRequest request = calcRequestFromOptions(values, [&] {
            grade = readGradeOptions(gradeValues);
            if (customer) {
                std::optional<double> typed;
                if (const auto price = values.find("--price"); price != values.end())
                    typed = readCalcNumber(CalcField::unitPrice, price->second);
                customerPrice = resolveUnitPrice(
                    {customer->name, &customer->pricing, grade->grade ? grade->grade->name : "",
                     grade->figures ? grade->figures->boardPricePerM2 : std::nullopt, typed});
                if (customerPrice->pricePerM2 && customerPrice->source != PriceSource::typed)
                    return formatFixed(*customerPrice->pricePerM2, 2);
            }
            return gradePriceText(*grade).value_or("1");
        });
        const DeckleSettings plant = readDeckleOptions(values);
        const CalcReport report = runCalcReport(request, gradeQuoteInputs(*grade), plant);
        if (report.grade.stackMessage)
            throw GradeUsageError{*report.grade.stackMessage};
        Json out = calcReportJson(report);
        // The customer goes first, as in a row of `welmora batch`; without --customer there is none.
        const auto customerText = values.find("--customer");
        if (customerText != values.end() || customer) {
            Json named = Json::object();
            named["customer"] = customer ? customer->name : trim(customerText->second);
            if (customer)
                named["customerId"] = customer->id;
            for (const auto& [key, value] : out.items())
                named[key] = value;
            out = std::move(named);
        }
        // Where the unit price came from, after everything else.
        if (customer && customerPrice) {
            Json source = Json::object();
            source["source"] = priceSourceKey(customerPrice->source);
            source["text"] = customerPrice->sourceText;
            source["unitPrice"] = report.outcome.unitPrice;
            if (customerPrice->customerPricePerM2)
                source["customerPrice"] = *customerPrice->customerPricePerM2;
            if (customer->pricing.minimumCharge && report.outcome.accepted()) {
                const OrderCharge charge =
                    applyMinimumCharge(report.outcome.metrics.total, customer->pricing);
                source["minimumCharge"] = *customer->pricing.minimumCharge;
                source["charged"] = charge.total;
            }
            out["priceSource"] = source;
        }
        return {report.outcome.accepted() ? kExitOk : kExitMessage, out.dump(2) + "\n", ""};
    } catch (const UsageError& e) {
        return {kExitUsage, "", "welmora calc: " + e.message + "\n"};
    } catch (const GradeUsageError& e) {
        return {kExitUsage, "", "welmora calc: " + e.message + "\n"};
    } catch (const GradeFailure& e) {
        return {kExitMessage, "", "welmora calc: " + e.message + "\n"};
    } catch (const DeckleUsageError& e) {
        return {kExitUsage, "", "welmora calc: " + e.message + "\n"};
    } catch (const StorageError& e) {
        return {kExitMessage, "", "welmora calc: " + std::string(e.what()) + "\n"};
    } catch (const SQLite::Exception& e) {
        return {kExitMessage, "", "welmora calc: " + std::string(e.what()) + "\n"};
    }
}

} // namespace welmora::cli
