#pragma once

#include "json.h"
#include "record_item.h"
#include "record_values.h"

#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// The two names printed on a cardboard order sheet: the supplier (after "供应商：") and the user's or
// merchant's name (in front of the title). Both may be empty.
struct OrderNames
{
    std::string supplierName;
    std::string displayName;

    bool operator==(const OrderNames&) const = default;
};

// The stored form under "history.orderNames": {"displayName", "supplierName"}.
Json orderNamesSettingsJson(const OrderNames& names);
// Reads the stored form: each member as text, the empty text when missing or null.
OrderNames orderNamesFromSettings(const Json& stored);
// The names window's start data and answer: {"supplierName", "displayName"}.
Json orderNamesWindowJson(const OrderNames& names);
// The names window's data: each member the empty text when missing or not a text.
OrderNames orderNamesFromWindowData(const Json& data);

// The seven column titles of the sheet: 纸箱尺寸, 纸板尺寸, 压线, 中高, 材质, 数量, 备注.
const std::vector<std::string>& orderSheetHeader();

// Crease positions across the blank, from one cut edge to the other, in the display unit, joined by
// "-": the lid-and-base style [h, w+e, h], the tray [h, w+e], full overlap [w+e/2, h, w+e/2], every
// other style [w/2+e/2, h, w/2+e/2].
std::string computeVerticalCrease(const RecordValues& record, std::string_view displayUnit);

// The seven cells of one record's row in the display unit: carton size, board size, creases, middle
// height, material, quantity without decimals, trimmed note.
std::vector<std::string> orderRowCells(const RecordValues& record, std::string_view displayUnit);

// Everything the order preview window prints, in this order: title, displayName, supplier, unitLabel,
// now, header and one row per ticked record (in the given order). Empty names print as "XXX".
Json buildOrderPreviewPayload(const std::vector<RecordItem>& rows, std::string_view displayUnit,
                              const OrderNames& names, const std::string& nowText);

// What the order preview window shows and stores, read from its argument text: the payload is the
// "data" member when that is an object, else the whole object; null members count as missing and
// every missing member takes its fallback. A text that is not a JSON object gives all fallbacks.
struct OrderSheet
{
    std::string title = "纸板订购单";
    std::string supplier = "XXX"; // as printed
    std::string storedSupplier;   // as stored with the order: "" when the payload has none
    std::string displayName;
    std::string now;
    std::string unitLabel = "cm";
    std::vector<std::string> header = orderSheetHeader();
    std::vector<std::vector<std::string>> rows;

    bool operator==(const OrderSheet&) const = default;
};

OrderSheet orderSheetFromPayload(const Json& payload);
OrderSheet orderSheetFromArgumentText(std::string_view argText);

} // namespace welmora
