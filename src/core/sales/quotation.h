#pragma once

#include "core/base/expected.h"
#include "core/base/json.h"
#include "core/base/local_time.h"
#include "core/box/paper_box_type.h"
#include "core/records/record_values.h"
#include "core/sales/company_profile.h"
#include "core/units/length_unit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// The customer quotation (报价单): one row per ticked record, the prices as money in fen so that every
// sum is exact, the tax line, the validity and the seller's company block. Built here once; the
// quotation window, its PDF and picture, the chat text and `welmora quote` all print this value.

// Money in fen (分), the smallest unit a price is quoted in.
using Fen = long long;
// The largest amount the sheet takes: ¥10¹⁴, far beyond any order and far from overflowing a sum.
inline constexpr Fen kMaxFen = 10'000'000'000'000'000LL;

// Yuan rounded to the fen as the user sees it (formatMoney: the shown decimal, half up: 1.005 → 1.01);
// none for a value that is not finite, negative or above kMaxFen.
std::optional<Fen> fenFromYuan(double yuan);
// "1.02", "1234.50", "0.00".
std::string formatFen(Fen fen);
// The same with the thousands grouped, as the sheet prints amounts: "98,563.44", "0.00".
std::string formatFenGrouped(Fen fen);

// A unit price in ten-thousandths of a yuan: the trade quotes small parts to four decimals
// (0.0049 元/个), where a price to the fen would read 0.00.
using PriceUnits = long long;
inline constexpr PriceUnits kPriceUnitsPerFen = 100;
// A unit price with the decimals it has, two to four, thousands grouped: "1.44", "0.0049", "33.333",
// "1,250.00".
std::string formatUnitPrice(PriceUnits price);
// A unit price as the user types it ("12.5", "１２．５", "1,250.00", "¥3", "0.0486"): at most four
// decimals, not negative; none for anything else.
std::optional<PriceUnits> parseUnitPriceText(std::string_view text);
// The amount in Chinese capital numerals for a signed document: "壹佰贰拾叁元肆角伍分", "壹元整".
std::string chineseMoneyText(Fen fen);

// FEFCO code of a box style where its blank is that design: 普通 0201 (flaps meet), 全包 0203 (flaps
// overlap fully), 有底无盖 0200 (one set of flaps), 天地盖 0301 (lid and base); "" for 半包 (one end's
// flaps meet, the other's overlap fully: no FEFCO design) and 其他 (a plain blank).
std::string fefcoCode(PaperBoxType style);
// The style cell: the style's word, its FEFCO code and, for the slotted styles, 连做 or 不连做
// ("普通 0201 连做", "天地盖 0301").
std::string quotationStyleText(const RecordValues& record);

// The unit the record was typed in: the payload's "unit", else (a record of an earlier version) the
// payload's length as typed against the stored centimetres
// (cm, m, inch or mm); `fallback` when the payload does not tell.
LengthUnit recordInputUnit(const RecordValues& record, LengthUnit fallback);

// The record's board grade as its payload keeps it ("grade" as a name or as {"name", …}), else the
// material typed with the record; none when neither is there.
std::optional<std::string> recordGradeName(const RecordValues& record);
// The weight of one box in kg from the board grammage the payload keeps ("grade" → "boardGsm", or
// "boardGsm") and the record's blank, two blanks for a box made in halves; else a stored "boxWeightKg";
// none when the grade is not known.
std::optional<double> recordBoxWeightKg(const RecordValues& record);

// The column titles: 序号, 箱型, 内径尺寸, 材质, 展开尺寸, 单重(kg), 数量, 单价(元), 金额(元).
const std::vector<std::string>& quotationHeader();

struct QuotationRow
{
    std::string recordId;
    std::string style;    // "普通 0201 连做"
    std::string size;     // inside size, "30×20×10 cm"
    std::string grade;    // "K=A 三层C", or "-"
    std::string blank;    // 展开尺寸 "204×70.4 cm"
    std::string weightKg; // "0.738", "" when the grade is not known
    std::string quantity; // "100"
    double quantityValue = 0;
    Fen recordAmountFen = 0;                     // the record's total, to the fen
    PriceUnits computedUnitPrice = 0;            // the record's total ÷ quantity (see quotationRow)
    std::optional<PriceUnits> overrideUnitPrice; // a negotiated price, kept on this quotation only
    Fen amountFen = 0; // the record's total, or the negotiated price × quantity, to the fen

    PriceUnits unitPrice() const { return overrideUnitPrice.value_or(computedUnitPrice); }
    bool operator==(const QuotationRow&) const = default;
};

struct Quotation
{
    std::string number;     // "20261215-001"
    std::string customer;   // "" prints as a blank line to fill in by hand
    std::string date;       // "2026-12-15"
    std::string validUntil; // "2026-12-22"
    CompanyProfile company;
    std::vector<QuotationRow> rows;
    Fen totalFen = 0;   // the sum of the rows' rounded amounts
    Fen taxFen = 0;     // the tax in the total (含税) or on top of it (不含税)
    Fen payableFen = 0; // what the customer pays: the total, or total + tax when prices exclude tax

    bool operator==(const Quotation&) const = default;
};

// One row from a record: its amount is the record's total rounded to the fen once, so the quotation's
// 合计 is the records' totals; its unit price is total ÷ quantity with the fewest decimals (two to four)
// whose product with the quantity gives that amount, four when none does (100,000 small parts of
// 486.00 元 read 0.0049). A record whose quantity is not above 0 or whose total is not a sane amount
// gives a message naming it.
Expected<QuotationRow> quotationRow(const RecordValues& record, LengthUnit fallbackUnit);

// Recomputes every row's amount and the totals after a price changed: 合计 is the sum of the rounded
// amounts (never the sum of unrounded ones rounded again), the tax at the profile's rate rounded once.
// A total beyond kMaxFen gives a message.
std::optional<std::string> recomputeQuotation(Quotation& quotation);

// Sets or clears (nothing) the negotiated unit price of row `index`, then recomputes: that row's amount
// becomes the price × the quantity, rounded to the fen once.
std::optional<std::string> setUnitPriceOverride(Quotation& quotation, std::size_t index,
                                                std::optional<PriceUnits> price);

struct QuotationInputs
{
    std::string number;
    std::string customer;
    std::int64_t nowMillis = 0;
    UtcOffset utcOffset = fixedUtcOffset(0);
    CompanyProfile company;
    LengthUnit fallbackUnit = LengthUnit::cm;
};

// The quotation of the records in their order: the date of `nowMillis`, valid for the profile's days.
// No record at all, or a record that cannot be quoted, gives the message.
Expected<Quotation> buildQuotation(const std::vector<RecordValues>& records, const QuotationInputs& inputs);

// The customer the sheet is made out to unless the user types one: the first record's trimmed customer
// that is not blank; "" when none names one.
std::string commonCustomer(const std::vector<RecordValues>& records);

// A quotation is made out to one customer: the records by their trimmed customer, in the order each
// customer first appears; the records without a customer are one group with the customer "".
struct CustomerRecords
{
    std::string customer;
    std::vector<RecordValues> records;
};
std::vector<CustomerRecords> recordsByCustomer(const std::vector<RecordValues>& records);
// The group's name as the user reads it: the customer, or "（未填客户）".
std::string customerGroupName(const std::string& customer);

// "2026-12-22" from "2026-12-15" and 7; none for a text that is not a date.
std::optional<std::string> addDaysToDate(std::string_view date, int days);
// "20261215" from "2026-12-15"; none for anything else.
std::optional<std::string> quotationDay(std::string_view date);

// The cells of row `index` in the header's order.
std::vector<std::string> quotationCells(const Quotation& quotation, std::size_t index);

// The lines under the table: "合计（含税）：¥1,130.00", the tax line(s) and "金额大写：人民币壹仟…".
std::vector<std::string> quotationTotalLines(const Quotation& quotation);
// The company block, empty fields left out: "地址：…", "联系人：…", "电话：…", "税号：…", "开户行及账号：…".
std::vector<std::string> companyLines(const CompanyProfile& company);

// The quotation for a chat: the title, number, customer and dates, one line per row with its cells
// after their titles, then the lines under the table (total, tax, amount in capitals) last.
std::string quotationPlainText(const Quotation& quotation);

// The stored and printed form (rows as they were, with their cells and prices), and back. Reading is
// loose: a missing member keeps its default; a text that is not an object gives an empty quotation.
Json quotationJson(const Quotation& quotation);
Quotation quotationFromJson(const Json& json);

} // namespace welmora
