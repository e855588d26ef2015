#pragma once

#include "core/base/json.h"
#include "core/corrugator/deckle_combine.h"
#include "core/corrugator/deckle_fit.h"
#include "core/records/record_item.h"
#include "core/records/record_values.h"
#include "core/units/length_unit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// What the names window asks for an order sheet: the supplier (after "供应商："), the user's or
// merchant's name (in front of the title) and, optionally, the delivery date ("2026-12-20"). All may be
// empty. Only the two names are remembered between orders; a delivery date belongs to one order.
struct OrderNames
{
    std::string supplierName;
    std::string displayName;
    std::string deliveryDate;

    bool operator==(const OrderNames&) const = default;
};

// The stored form under "history.orderNames": {"displayName", "supplierName"}.
Json orderNamesSettingsJson(const OrderNames& names);
// Reads the stored form: each member as text, the empty text when missing or null.
OrderNames orderNamesFromSettings(const Json& stored);
// The names window's start data and answer: {"supplierName", "displayName", "deliveryDate"}.
Json orderNamesWindowJson(const OrderNames& names);
// The names window's data: each member the empty text when missing or not a text.
OrderNames orderNamesFromWindowData(const Json& data);

// A typed delivery date as the sheet prints it, "2026-12-20": year, month and day separated by "-",
// "/" or ".", or written 2026年12月20日; blanks around it are ignored. The empty text for a blank
// entry; nothing when the text is not a real calendar date of the years 2000 … 2099.
std::optional<std::string> normalizeDeliveryDate(std::string_view text);

// The column titles of the sheet: 纸箱尺寸, 纸板尺寸, 压线, 中高, 材质, 做法, 数量（片）, 备注.
const std::vector<std::string>& orderSheetHeader();

// A sheet with at least one record quoted with a corrugator width gets the column "门幅×开数" after the
// board size, where the supplier reads the size: "2200mm×3开" in millimetres in
// every unit, as plants name their widths, "—" for a record
// without a fit (the width and outs are the plant's, so a row never guesses them).
inline constexpr const char* kDeckleColumnTitle = "门幅×开数";
inline constexpr std::size_t kDeckleColumn = 2;
std::string deckleCellText(const DeckleCandidate& fit, LengthUnit displayUnit);
// A row of a sheet made from a combined plan (拼版) says so after its outs: "2200mm×2开（拼版）".
inline constexpr const char* kCombinedDeckleSuffix = "（拼版）";

// One ticked record on the sheet: its cells in the header's order, the blanks to order and the crease
// parts in the display unit (they add up to the board's cut width as printed).
struct OrderRow
{
    std::vector<std::string> cells;
    long long pieces = 0;
    std::vector<double> crease;
    double areaM2 = 0; // the board of all pieces, m²
    // The width the record was quoted with (its payload's "deckleFit"), and the area the plant charges
    // for all pieces: pieces × A_c with a fit, the net area without one.
    std::optional<DeckleCandidate> deckle;
    double chargedAreaM2 = 0;
};

// The crease text of a record in the display unit: its parts by the program's one crease rule joined
// by "-", "-" for a flat sheet.
std::string computeVerticalCrease(const RecordValues& record, LengthUnit displayUnit);

// The record's row in the display unit: carton size, board size, creases, middle height, material (with
// the grade's layers when the record was saved with one, orderMaterialText),
// 连做/不连做, the pieces to order (twice the boxes when each box takes two half blanks), trimmed note.
OrderRow orderRow(const RecordValues& record, LengthUnit displayUnit);
std::vector<std::string> orderRowCells(const RecordValues& record, LengthUnit displayUnit);

// Everything the order preview window prints, in this order: title, displayName, supplier, unitLabel,
// now, orderNumber (empty here: the number is given when the sheet is made), deliveryDate, header, one
// row per ticked record (in the given order) as {"cells", "pieces", "crease"}, totalPieces and
// totalArea (m², two decimals); with a record quoted with a width, the "门幅×开数" column in the header and
// the rows and totalChargedArea (m², two decimals) last. An empty display name leaves the title "纸板订购单"
// and an empty supplier an empty "supplier": no placeholder is printed.
// With a combined plan (拼版) of the two rows, in the order the plan was made for, both rows are on the
// plan's width with its outs ("2200mm×2开（拼版）", "220cm×1开（拼版）") and totalChargedArea is what the
// plant charges for the plan, the width over the longer lane's run; the rows' own fits are not used.
Json buildOrderPreviewPayload(const std::vector<RecordItem>& rows, LengthUnit displayUnit,
                              const OrderNames& names, const std::string& nowText,
                              const std::optional<CombinedPlan>& combined = std::nullopt);

// The rows (by position) whose 材质 cell on the order sheet would be empty: no material typed and no
// grade; the sheet should not go out with them unasked.
std::vector<std::size_t> rowsWithoutMaterial(const std::vector<RecordItem>& rows);
// The question before such a sheet goes out: "2 条记录没有材质（第 1、3 行），订购单上的材质一栏将是空的。
// 仍要生成订购单吗？"; none when every row has one.
std::optional<std::string> missingMaterialQuestion(const std::vector<RecordItem>& rows);

// Order numbers: the local date of the order and a sequence number of that day, "20261214-001" (at
// least three digits).
std::string formatOrderNumber(std::string_view day, long long sequence);
// The prefixes that tell the documents apart at a glance: 订购单 "DG", 报价单 "BJ".
inline constexpr std::string_view kOrderNumberPrefix = "DG";
inline constexpr std::string_view kQuotationNumberPrefix = "BJ";
// A document's number: its prefix, the day, the salesperson's short code where an office gives one, and
// the day's sequence: "DG-20261214-001", "BJ-20270105-ZS-001".
std::string formatDocumentNumber(std::string_view prefix, std::string_view day, long long sequence,
                                 std::string_view personCode = {});
// "20240307" from an order time printed as "2024-03-07 09:05"; nothing for any other text.
std::optional<std::string> orderDayFromTime(std::string_view nowText);

// What the order preview window shows and stores, read from its argument text: the payload is the
// "data" member when that is an object, else the whole object; null members count as missing and
// every missing member takes its fallback. A text that is not a JSON object gives all fallbacks.
struct OrderSheet
{
    std::string title = "纸板订购单";
    std::string supplier;       // as printed; "" leaves the supplier line off
    std::string storedSupplier; // as stored with the order: "" when the payload has none
    std::string displayName;
    std::string now;
    std::string unitLabel = "cm";
    std::string orderNumber;
    std::string deliveryDate;
    std::vector<std::string> header = orderSheetHeader();
    std::vector<std::vector<std::string>> rows;
    std::optional<long long> totalPieces;
    std::optional<double> totalArea;        // m²
    std::optional<double> totalChargedArea; // m², what the plant charges

    bool operator==(const OrderSheet&) const = default;
};

OrderSheet orderSheetFromPayload(const Json& payload);
OrderSheet orderSheetFromArgumentText(std::string_view argText);

// The sheet in the payload's form (rows as lists of texts), as it is kept with the stored order.
Json orderSheetJson(const OrderSheet& sheet);

// The line under the table, "合计：600 片　总面积：12.73 ㎡", then "　计价面积：13.40 ㎡" when the sheet has
// it; empty when the sheet has no totals.
std::string orderTotalsText(const OrderSheet& sheet);

// The sheet as plain text for a chat: the title line, the order line (number, supplier, times, unit),
// then one line per row — each cell after its column title, empty cells left out — and the totals.
std::string orderSheetPlainText(const OrderSheet& sheet);

} // namespace welmora
