#include "core/sales/quotation.h"

#include "core/base/json_text.h"
#include "core/base/text_utils.h"
#include "core/board/board_grade.h"
#include "core/box/crease_rule.h"
#include "core/records/saved_record.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace welmora {

namespace {

constexpr const char* kTitle = "报价单";

std::optional<Json> payloadOf(const RecordValues& record)
{
    if (!record.payloadJson)
        return std::nullopt;
    Json payload = Json::parse(*record.payloadJson, nullptr, false);
    if (!payload.is_object())
        return std::nullopt;
    return payload;
}

// The length in `unit` with the unit's decimals, trailing zeros trimmed, as the history shows it: "30",
// "0.305", "23.62".
std::string lengthText(double cm, LengthUnit unit)
{
    return trimTrailingZeros(formatLength(unit, fromCm(cm, unit)));
}

// a × b ÷ c rounded to the nearest whole number, a tie away from zero, for a ≥ 0, 0 ≤ b ≤ 10⁴ and
// 0 < c ≤ 2·10⁴, exactly and without overflow for every a up to kMaxFen.
Fen mulDivRound(Fen a, long long b, long long c)
{
    const Fen whole = a / c;
    const Fen rest = a % c;
    return whole * b + (2 * rest * b + c) / (2 * c);
}

// The rate in hundredths of a percent (13 % → 1300).
long long rateBasisPoints(double percent)
{
    if (!std::isfinite(percent) || percent <= 0)
        return 0;
    return std::llround(std::min(percent, 100.0) * 100);
}

// A price in ten-thousandths to the fen, half up.
Fen roundToFen(PriceUnits price)
{
    return (price + kPriceUnitsPerFen / 2) / kPriceUnitsPerFen;
}

// "1234567" → "1,234,567".
std::string groupThousands(const std::string& digits)
{
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

Json rowJson(const QuotationRow& row)
{
    Json json = Json::object();
    json["recordId"] = row.recordId;
    json["style"] = row.style;
    json["size"] = row.size;
    json["grade"] = row.grade;
    json["blank"] = row.blank;
    json["weightKg"] = row.weightKg;
    json["quantity"] = row.quantity;
    json["quantityValue"] = row.quantityValue;
    // The price to the fen first, as earlier readers take it; the exact price after it.
    json["computedUnitFen"] = roundToFen(row.computedUnitPrice);
    if (row.overrideUnitPrice)
        json["overrideUnitFen"] = roundToFen(*row.overrideUnitPrice);
    json["unitPrice"] = formatUnitPrice(row.unitPrice());
    json["amountFen"] = row.amountFen;
    json["amount"] = formatFen(row.amountFen);
    json["recordAmountFen"] = row.recordAmountFen;
    json["computedUnitPrice"] = row.computedUnitPrice;
    if (row.overrideUnitPrice)
        json["overrideUnitPrice"] = *row.overrideUnitPrice;
    return json;
}

std::string text(const Json& json, const char* key)
{
    const auto it = json.find(key);
    return it != json.end() && !it->is_null() ? jsonValueText(*it) : std::string();
}

std::optional<Fen> fenMember(const Json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number())
        return std::nullopt;
    // Amounts beyond kMaxFen are no amounts a sheet holds (and would overflow once scaled to price units).
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return value <= static_cast<std::uint64_t>(kMaxFen) ? std::optional<Fen>(static_cast<Fen>(value))
                                                            : std::nullopt;
    }
    if (it->is_number_integer()) {
        const Fen value = it->get<Fen>();
        return value >= -kMaxFen && value <= kMaxFen ? std::optional<Fen>(value) : std::nullopt;
    }
    const double value = it->get<double>();
    return std::isfinite(value) && value == std::floor(value) && std::abs(value) <= double(kMaxFen)
               ? std::optional<Fen>(static_cast<Fen>(value))
               : std::nullopt;
}

// Days since 1970-01-01 of a civil date and back (proleptic Gregorian calendar).
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

std::string civilText(long long days)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const auto two = [](unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(y + (m <= 2)) + "-" + two(m) + "-" + two(d);
}

std::string localDateText(std::int64_t millis, const UtcOffset& offset)
{
    const LocalDateTime t = toLocalDateTime(millis, offset);
    const auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day);
}

} // namespace

std::optional<Fen> fenFromYuan(double yuan)
{
    if (!std::isfinite(yuan) || yuan < 0 || yuan > double(kMaxFen) / 100)
        return std::nullopt;
    // The text has exactly two decimals: its digits without the point are the fen.
    std::string digits;
    for (const char c : formatMoney(yuan, 2)) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    return parseInteger(digits);
}

std::string formatFen(Fen fen)
{
    const bool negative = fen < 0;
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(fen) : static_cast<unsigned long long>(fen);
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2)
        cents.insert(0, 1, '0');
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

std::string formatFenGrouped(Fen fen)
{
    const std::string plain = formatFen(fen);
    const bool negative = !plain.empty() && plain.front() == '-';
    const std::size_t point = plain.find('.');
    const std::size_t start = negative ? 1 : 0;
    return (negative ? "-" : "") + groupThousands(plain.substr(start, point - start)) + plain.substr(point);
}

std::string formatUnitPrice(PriceUnits price)
{
    const bool negative = price < 0;
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(price) : static_cast<unsigned long long>(price);
    std::string fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    while (fraction.size() > 2 && fraction.back() == '0')
        fraction.pop_back();
    return (negative ? "-" : "") + groupThousands(std::to_string(magnitude / 10000)) + "." + fraction;
}

std::optional<PriceUnits> parseUnitPriceText(std::string_view input)
{
    std::string t = trim(input);
    for (const std::string_view sign : {"¥", "￥", "元"}) {
        if (startsWith(t, sign))
            t = trim(std::string_view(t).substr(sign.size()));
        if (t.size() >= sign.size() && t.compare(t.size() - sign.size(), sign.size(), sign) == 0)
            t = trim(std::string_view(t).substr(0, t.size() - sign.size()));
    }
    const std::optional<double> value = parseUserNumber(t, true);
    if (!value || *value < 0 || *value > double(kMaxFen) / 100)
        return std::nullopt;
    // The digits of the value to four decimals are the price; a fifth decimal is not a price
    // ("1.23456" would silently become 1.2346).
    std::string digits;
    for (const char c : formatMoney(*value, 4)) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    const std::optional<long long> price = parseInteger(digits);
    if (!price || std::abs(*value * 10000 - double(*price)) > 1e-6 * std::max(1.0, double(*price)))
        return std::nullopt;
    return *price;
}

std::string chineseMoneyText(Fen fen)
{
    static constexpr std::array<const char*, 10> kDigits = {"零", "壹", "贰", "叁", "肆",
                                                            "伍", "陆", "柒", "捌", "玖"};
    static constexpr std::array<const char*, 4> kPlaces = {"", "拾", "佰", "仟"};
    static constexpr std::array<const char*, 4> kSections = {"", "万", "亿", "万亿"};
    if (fen < 0)
        return "负" + chineseMoneyText(-fen);
    const Fen yuan = fen / 100;
    const int jiao = static_cast<int>(fen / 10 % 10);
    const int cents = static_cast<int>(fen % 10);

    std::string out;
    // Groups of four digits, highest first; a run of zeros between written digits reads as one 零.
    std::array<int, 4> groups{};
    Fen rest = yuan;
    for (int& group : groups) {
        group = static_cast<int>(rest % 10000);
        rest /= 10000;
    }
    bool zeroPending = false;
    for (std::size_t s = groups.size(); s-- > 0;) {
        const int group = groups[s];
        if (group == 0) {
            zeroPending = !out.empty();
            continue;
        }
        if (!out.empty() && group < 1000)
            zeroPending = true;
        if (zeroPending)
            out += kDigits[0];
        zeroPending = false;
        bool started = false;
        bool innerZero = false;
        static constexpr std::array<int, 4> kPowers = {1, 10, 100, 1000};
        for (int place = 3; place >= 0; --place) {
            const int digit = group / kPowers[static_cast<std::size_t>(place)] % 10;
            if (digit == 0) {
                innerZero = started;
                continue;
            }
            if (innerZero)
                out += kDigits[0];
            innerZero = false;
            out += std::string(kDigits[static_cast<std::size_t>(digit)]) +
                   kPlaces[static_cast<std::size_t>(place)];
            started = true;
        }
        out += kSections[s];
    }
    if (!out.empty())
        out += "元";
    if (jiao == 0 && cents == 0)
        return (out.empty() ? std::string("零元") : out) + "整";
    if (jiao > 0)
        out += std::string(kDigits[static_cast<std::size_t>(jiao)]) + "角";
    if (cents > 0)
        out += std::string(jiao == 0 && yuan > 0 ? kDigits[0] : "") +
               kDigits[static_cast<std::size_t>(cents)] + "分";
    else
        out += "整";
    return out;
}

std::string fefcoCode(PaperBoxType style)
{
    switch (style) {
    case PaperBoxType::type1:
    case PaperBoxType::type2:
        return "0201";
    case PaperBoxType::type3:
        return "0203";
    case PaperBoxType::type5:
        return "0200";
    case PaperBoxType::type7:
        return "0301";
    case PaperBoxType::type4:
    case PaperBoxType::type6:
        break;
    }
    return "";
}

std::string quotationStyleText(const RecordValues& record)
{
    const PaperBoxType style = recordBoxStyle(record.boxType, record.continuousCrease);
    static constexpr std::array<const char*, kPaperBoxTypeCount> kWords = {
        "普通", "普通", "全包", "半包", "有底无盖", "其他", "天地盖"};
    const std::string code = fefcoCode(style);
    std::string textOut =
        std::string(kWords[static_cast<std::size_t>(position(style))]) + (code.empty() ? "" : " " + code);
    if (style != PaperBoxType::type6 && style != PaperBoxType::type7)
        textOut += madeInHalves(style, record.continuousCrease) ? " 不连做" : " 连做";
    return textOut;
}

LengthUnit recordInputUnit(const RecordValues& record, LengthUnit otherwise)
{
    const std::optional<Json> payload = payloadOf(record);
    if (!payload)
        return otherwise;
    if (const auto kept = payload->find("unit"); kept != payload->end() && kept->is_string()) {
        if (const std::optional<LengthUnit> unit = parseLengthUnit(kept->get<std::string>()))
            return *unit;
    }
    // A record saved before the unit was kept: the unit whose factor relates the typed length to the
    // stored centimetres.
    const auto it = payload->find("length");
    if (it == payload->end() || it->is_null())
        return otherwise;
    const std::optional<double> typed = parseUserNumber(jsonValueText(*it));
    if (!typed || !(*typed > 0) || !(record.length > 0))
        return otherwise;
    const double ratio = record.length / *typed;
    for (const LengthUnit unit : kLengthUnits) {
        if (std::abs(ratio - cmPerUnit(unit)) <= 1e-6 * cmPerUnit(unit))
            return unit;
    }
    return otherwise;
}

std::optional<std::string> recordGradeName(const RecordValues& record)
{
    if (const std::optional<Json> payload = payloadOf(record)) {
        for (const char* key : {"grade", "gradeName"}) {
            const auto it = payload->find(key);
            if (it == payload->end())
                continue;
            std::string name;
            if (it->is_string())
                name = trim(it->get<std::string>());
            else if (it->is_object() && it->contains("name") && it->at("name").is_string())
                name = trim(it->at("name").get<std::string>());
            if (!name.empty())
                return name;
        }
    }
    std::string material = trim(record.material);
    if (!material.empty())
        return material;
    return std::nullopt;
}

std::optional<double> recordBoxWeightKg(const RecordValues& record)
{
    const std::optional<Json> payload = payloadOf(record);
    if (!payload)
        return std::nullopt;
    const auto number = [&payload](const Json& object, const char* key) -> std::optional<double> {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_number())
            return std::nullopt;
        const double value = it->get<double>();
        return std::isfinite(value) && value > 0 ? std::optional<double>(value) : std::nullopt;
    };
    // The board's grammage gives the weight of the whole box (a box made in halves takes two blanks); a
    // stored weight is used only where the grammage is not kept.
    const auto grade = payload->find("grade");
    const bool gradeObject = grade != payload->end() && grade->is_object();
    std::optional<double> gsm = gradeObject ? number(*grade, "boardGsm") : std::nullopt;
    if (!gsm)
        gsm = number(*payload, "boardGsm");
    if (!gsm) {
        if (gradeObject) {
            if (const auto weight = number(*grade, "boxWeightKg"))
                return weight;
        }
        return number(*payload, "boxWeightKg");
    }
    const PaperBoxType style = recordBoxStyle(record.boxType, record.continuousCrease);
    const double blanks = madeInHalves(style, record.continuousCrease) ? 2 : 1;
    return blanks * boxWeightKg(record.expandSize, record.cutSize, *gsm);
}

const std::vector<std::string>& quotationHeader()
{
    static const std::vector<std::string> header = {"序号",     "箱型", "内径尺寸", "材质",    "展开尺寸",
                                                    "单重(kg)", "数量", "单价(元)", "金额(元)"};
    return header;
}

namespace {

// A unit price × the quantity, rounded to the fen once (half up); none when it is too large.
std::optional<Fen> priceAmount(PriceUnits price, double quantity)
{
    if (!std::isfinite(quantity) || quantity < 0 || price < 0)
        return std::nullopt;
    if (quantity == std::floor(quantity) && quantity <= 1e15) {
        PriceUnits units = 0;
        if (__builtin_mul_overflow(price, static_cast<long long>(quantity), &units) ||
            units > kMaxFen * kPriceUnitsPerFen - kPriceUnitsPerFen)
            return std::nullopt;
        return roundToFen(units);
    }
    return fenFromYuan(double(price) * quantity / 10000);
}

// The record's total ÷ quantity with the fewest decimals, two to four, whose product with the quantity
// is the record's amount; four decimals when none is.
std::optional<PriceUnits> recordUnitPrice(double total, double quantity, Fen amount)
{
    const double exact = total / quantity;
    std::optional<PriceUnits> price;
    for (const int decimals : {2, 3, 4}) {
        std::string digits;
        for (const char c : formatMoney(exact, decimals)) {
            if (c >= '0' && c <= '9')
                digits += c;
        }
        const std::optional<long long> scaled = parseInteger(digits);
        if (!scaled)
            return std::nullopt;
        long long factor = 1;
        for (int d = decimals; d < 4; ++d)
            factor *= 10;
        PriceUnits candidate = 0;
        if (__builtin_mul_overflow(*scaled, factor, &candidate))
            return std::nullopt;
        price = candidate;
        if (priceAmount(candidate, quantity) == amount)
            break;
    }
    return price;
}

} // namespace

Expected<QuotationRow> quotationRow(const RecordValues& record, LengthUnit fallbackUnit)
{
    const LengthUnit unit = recordInputUnit(record, fallbackUnit);
    const std::string label = unitLabel(unit);
    const std::string name = "记录 " + record.id;
    if (!std::isfinite(record.quantity) || !(record.quantity > 0))
        return Expected<QuotationRow>::failure(name + " 的数量不大于 0，无法计算单价");
    const std::optional<Fen> recordAmount = fenFromYuan(record.total);
    if (!recordAmount)
        return Expected<QuotationRow>::failure(name + " 的金额无法报价");
    const std::optional<PriceUnits> unitPrice = recordUnitPrice(record.total, record.quantity, *recordAmount);
    if (!unitPrice)
        return Expected<QuotationRow>::failure(name + " 的金额无法报价");

    QuotationRow row;
    row.recordId = record.id;
    row.style = quotationStyleText(record);
    // Its total counts one half blank per box: the customer and the seller read that on the sheet.
    if (recordCountsOneHalf(record))
        row.style += "（旧记录，按单片计价）";
    row.size = lengthText(record.length, unit) + "×" + lengthText(record.width, unit) + "×" +
               lengthText(record.height, unit) + " " + label;
    row.grade = recordGradeName(record).value_or("-");
    row.blank = lengthText(record.expandSize, unit) + "×" + lengthText(record.cutSize, unit) + " " + label;
    if (const std::optional<double> weight = recordBoxWeightKg(record))
        row.weightKg = formatFixed(*weight, 3);
    row.quantity = trimTrailingZeros(formatFixed(record.quantity, 3));
    row.quantityValue = record.quantity;
    row.recordAmountFen = *recordAmount;
    row.computedUnitPrice = *unitPrice;
    row.amountFen = *recordAmount;
    return row;
}

std::optional<std::string> recomputeQuotation(Quotation& quotation)
{
    Fen total = 0;
    for (std::size_t i = 0; i < quotation.rows.size(); ++i) {
        QuotationRow& row = quotation.rows[i];
        const std::optional<Fen> amount = row.overrideUnitPrice
                                              ? priceAmount(*row.overrideUnitPrice, row.quantityValue)
                                              : std::optional<Fen>(row.recordAmountFen);
        if (!amount || *amount > kMaxFen)
            return "第 " + std::to_string(i + 1) + " 行的金额超出报价范围";
        row.amountFen = *amount;
        total += row.amountFen; // each at most kMaxFen: the sum of a few rows cannot overflow first
        if (total > kMaxFen)
            return std::string("报价合计超出范围");
    }
    quotation.totalFen = total;
    const long long rate = rateBasisPoints(quotation.company.taxRatePercent);
    if (quotation.company.pricesIncludeTax) {
        quotation.taxFen = mulDivRound(total, rate, 10000 + rate);
        quotation.payableFen = total;
    } else {
        quotation.taxFen = mulDivRound(total, rate, 10000);
        quotation.payableFen = total + quotation.taxFen;
    }
    return std::nullopt;
}

std::optional<std::string> setUnitPriceOverride(Quotation& quotation, std::size_t index,
                                                std::optional<PriceUnits> price)
{
    if (index >= quotation.rows.size())
        return std::string("没有这一行");
    if (price && (*price < 0 || *price > kMaxFen * kPriceUnitsPerFen))
        return std::string("单价超出范围");
    const std::optional<PriceUnits> before = quotation.rows[index].overrideUnitPrice;
    quotation.rows[index].overrideUnitPrice = price;
    if (std::optional<std::string> error = recomputeQuotation(quotation)) {
        quotation.rows[index].overrideUnitPrice = before;
        recomputeQuotation(quotation);
        return error;
    }
    return std::nullopt;
}

Expected<Quotation> buildQuotation(const std::vector<RecordValues>& records, const QuotationInputs& inputs)
{
    if (records.empty())
        return Expected<Quotation>::failure("请先勾选要报价的记录");
    Quotation quotation;
    quotation.number = inputs.number;
    quotation.customer = trim(inputs.customer);
    quotation.company = inputs.company;
    quotation.date = localDateText(inputs.nowMillis, inputs.utcOffset);
    quotation.validUntil = addDaysToDate(quotation.date, inputs.company.validityDays).value_or("");
    for (const RecordValues& record : records) {
        Expected<QuotationRow> row = quotationRow(record, inputs.fallbackUnit);
        if (!row)
            return Expected<Quotation>::failure(row.error());
        quotation.rows.push_back(std::move(row).value());
    }
    if (std::optional<std::string> error = recomputeQuotation(quotation))
        return Expected<Quotation>::failure(*error);
    return quotation;
}

std::string commonCustomer(const std::vector<RecordValues>& records)
{
    for (const RecordValues& record : records) {
        const std::string name = record.customer ? trim(*record.customer) : std::string();
        if (!name.empty())
            return name;
    }
    return {};
}

std::vector<CustomerRecords> recordsByCustomer(const std::vector<RecordValues>& records)
{
    std::vector<CustomerRecords> groups;
    for (const RecordValues& record : records) {
        const std::string name = record.customer ? trim(*record.customer) : std::string();
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&name](const CustomerRecords& g) { return g.customer == name; });
        if (group == groups.end())
            group = groups.insert(groups.end(), CustomerRecords{name, {}});
        group->records.push_back(record);
    }
    return groups;
}

std::string customerGroupName(const std::string& customer)
{
    return customer.empty() ? std::string("（未填客户）") : customer;
}

std::optional<std::string> addDaysToDate(std::string_view date, int days)
{
    const std::optional<std::string> day = quotationDay(date);
    if (!day)
        return std::nullopt;
    const int y = std::stoi(day->substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(day->substr(4, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(day->substr(6, 2)));
    return civilText(daysFromCivil(y, m, d) + days);
}

std::optional<std::string> quotationDay(std::string_view date)
{
    const std::string t = trim(date);
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    std::string day;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        day += t[i];
    }
    const int month = std::stoi(day.substr(4, 2));
    const int dayOfMonth = std::stoi(day.substr(6, 2));
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31)
        return std::nullopt;
    return day;
}

std::vector<std::string> quotationCells(const Quotation& quotation, std::size_t index)
{
    if (index >= quotation.rows.size())
        return {};
    const QuotationRow& row = quotation.rows[index];
    return {std::to_string(index + 1),
            row.style,
            row.size,
            row.grade.empty() ? std::string("-") : row.grade,
            row.blank,
            row.weightKg.empty() ? std::string("-") : row.weightKg,
            row.quantity,
            formatUnitPrice(row.unitPrice()),
            formatFenGrouped(row.amountFen)};
}

std::vector<std::string> quotationTotalLines(const Quotation& quotation)
{
    const std::string rate = taxRateText(quotation.company.taxRatePercent);
    std::vector<std::string> lines;
    if (quotation.company.pricesIncludeTax) {
        lines.push_back("合计（含税）：¥" + formatFenGrouped(quotation.totalFen));
        lines.push_back("其中税额（" + rate + "）：¥" + formatFenGrouped(quotation.taxFen));
    } else {
        lines.push_back("合计（不含税）：¥" + formatFenGrouped(quotation.totalFen));
        lines.push_back("税额（" + rate + "）：¥" + formatFenGrouped(quotation.taxFen));
        lines.push_back("价税合计：¥" + formatFenGrouped(quotation.payableFen));
    }
    lines.push_back("金额大写：人民币" + chineseMoneyText(quotation.payableFen));
    return lines;
}

std::vector<std::string> companyLines(const CompanyProfile& company)
{
    std::vector<std::string> lines;
    const auto add = [&lines](const char* label, const std::string& value) {
        // A field typed on several lines (the bank, then the account) prints on one.
        std::string oneLine;
        std::size_t start = 0;
        while (start <= value.size()) {
            std::size_t end = value.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = value.size();
            const std::string t = trim(std::string_view(value).substr(start, end - start));
            if (!t.empty())
                oneLine += (oneLine.empty() ? "" : " ") + t;
            start = end + 1;
        }
        const std::string& t = oneLine;
        if (!t.empty())
            lines.push_back(label + t);
    };
    add("地址：", company.address);
    add("联系人：", company.contact);
    add("电话：", company.phone);
    add("税号：", company.taxNumber);
    add("开户行及账号：", company.bankAccount);
    return lines;
}

std::string quotationPlainText(const Quotation& quotation)
{
    std::string out =
        trim(quotation.company.name) + (trim(quotation.company.name).empty() ? "" : " ") + kTitle;
    std::string facts = "报价单号：" + quotation.number;
    if (!quotation.customer.empty())
        facts += "，客户：" + quotation.customer;
    facts += "，报价日期：" + quotation.date;
    if (!quotation.validUntil.empty())
        facts += "，有效期至：" + quotation.validUntil;
    out += "\n" + facts;
    const std::vector<std::string>& header = quotationHeader();
    for (std::size_t r = 0; r < quotation.rows.size(); ++r) {
        const std::vector<std::string> cells = quotationCells(quotation, r);
        std::string line = cells[0] + ". ";
        for (std::size_t c = 1; c < cells.size(); ++c) {
            std::string cell = cells[c];
            for (char& ch : cell) {
                if (ch == '\n' || ch == '\r')
                    ch = ' ';
            }
            line += (c == 1 ? "" : "，") + header[c] + "：" + cell;
        }
        out += "\n" + line;
    }
    // The total last, with its tax and the amount in capitals, in either tax mode.
    for (const std::string& line : quotationTotalLines(quotation))
        out += "\n" + line;
    return out;
}

Json quotationJson(const Quotation& quotation)
{
    Json json = Json::object();
    json["title"] = kTitle;
    json["number"] = quotation.number;
    json["customer"] = quotation.customer;
    json["date"] = quotation.date;
    json["validUntil"] = quotation.validUntil;
    json["company"] = companyProfileJson(quotation.company);
    json["header"] = quotationHeader();
    Json rows = Json::array();
    for (std::size_t i = 0; i < quotation.rows.size(); ++i) {
        Json row = rowJson(quotation.rows[i]);
        row["cells"] = quotationCells(quotation, i);
        rows.push_back(std::move(row));
    }
    json["rows"] = std::move(rows);
    json["totalFen"] = quotation.totalFen;
    json["total"] = formatFen(quotation.totalFen);
    json["taxFen"] = quotation.taxFen;
    json["tax"] = formatFen(quotation.taxFen);
    json["payableFen"] = quotation.payableFen;
    json["payable"] = formatFen(quotation.payableFen);
    return json;
}

Quotation quotationFromJson(const Json& json)
{
    Quotation quotation;
    if (!json.is_object())
        return quotation;
    quotation.number = text(json, "number");
    quotation.customer = text(json, "customer");
    quotation.date = text(json, "date");
    quotation.validUntil = text(json, "validUntil");
    if (const auto it = json.find("company"); it != json.end())
        quotation.company = companyProfileFromJson(*it);
    if (const auto it = json.find("rows"); it != json.end() && it->is_array()) {
        for (const Json& item : *it) {
            if (!item.is_object())
                continue;
            QuotationRow row;
            row.recordId = text(item, "recordId");
            row.style = text(item, "style");
            row.size = text(item, "size");
            row.grade = text(item, "grade");
            row.blank = text(item, "blank");
            row.weightKg = text(item, "weightKg");
            row.quantity = text(item, "quantity");
            if (const auto q = item.find("quantityValue"); q != item.end() && q->is_number())
                row.quantityValue = q->get<double>();
            // A sheet stored before prices had four decimals keeps them to the fen.
            const std::optional<Fen> oldComputed = fenMember(item, "computedUnitFen");
            const std::optional<Fen> oldOverride = fenMember(item, "overrideUnitFen");
            row.computedUnitPrice =
                fenMember(item, "computedUnitPrice").value_or(oldComputed.value_or(0) * kPriceUnitsPerFen);
            row.overrideUnitPrice = fenMember(item, "overrideUnitPrice");
            if (!row.overrideUnitPrice && oldOverride)
                row.overrideUnitPrice = *oldOverride * kPriceUnitsPerFen;
            row.amountFen = fenMember(item, "amountFen").value_or(0);
            row.recordAmountFen = fenMember(item, "recordAmountFen").value_or(row.amountFen);
            quotation.rows.push_back(std::move(row));
        }
    }
    // The amounts as they were stored: a sheet is shown as it was sent, not recomputed.
    quotation.totalFen = fenMember(json, "totalFen").value_or(0);
    quotation.taxFen = fenMember(json, "taxFen").value_or(0);
    quotation.payableFen = fenMember(json, "payableFen").value_or(quotation.totalFen);
    return quotation;
}

} // namespace welmora
