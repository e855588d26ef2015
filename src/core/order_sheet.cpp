#include "order_sheet.h"

#include "decimal.h"
#include "json_text.h"
#include "text_utils.h"
#include "units.h"

namespace welmora {

namespace {

constexpr const char* kPlaceholderName = "XXX";

std::string memberText(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    return jsonValueText(*it);
}

std::string stringMember(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string unitNumber(double cm, std::string_view unit)
{
    return trimTrailingZeros(formatFixed(cm / cmPerUnit(unit), unitDecimals(unit)));
}

} // namespace

Json orderNamesSettingsJson(const OrderNames& names)
{
    Json json = Json::object();
    json["displayName"] = names.displayName;
    json["supplierName"] = names.supplierName;
    return json;
}

OrderNames orderNamesFromSettings(const Json& stored)
{
    return {memberText(stored, "supplierName"), memberText(stored, "displayName")};
}

Json orderNamesWindowJson(const OrderNames& names)
{
    Json json = Json::object();
    json["supplierName"] = names.supplierName;
    json["displayName"] = names.displayName;
    return json;
}

OrderNames orderNamesFromWindowData(const Json& data)
{
    return {stringMember(data, "supplierName"), stringMember(data, "displayName")};
}

const std::vector<std::string>& orderSheetHeader()
{
    static const std::vector<std::string> header = {"纸箱尺寸", "纸板尺寸", "压线", "中高",
                                                    "材质",     "数量",     "备注"};
    return header;
}

std::string computeVerticalCrease(const RecordValues& record, std::string_view displayUnit)
{
    const std::string unit = normalizeDisplayUnit(displayUnit);
    const double k = cmPerUnit(unit);
    const double w = record.width / k;
    const double h = record.height / k;
    const double e = record.edge / k;
    const std::string type = trim(record.boxType);
    const auto has = [&type](std::string_view word) { return type.find(word) != std::string::npos; };

    std::vector<double> parts;
    if (has("天地盖"))
        parts = {h, w + e, h};
    else if (has("有底无盖"))
        parts = {h, w + e};
    else if (has("全包"))
        parts = {w + e / 2, h, w + e / 2};
    else
        parts = {w / 2 + e / 2, h, w / 2 + e / 2};

    std::string text;
    for (const double part : parts) {
        if (!text.empty())
            text += '-';
        text += trimTrailingZeros(formatFixed(part, unitDecimals(unit)));
    }
    return text;
}

std::vector<std::string> orderRowCells(const RecordValues& record, std::string_view displayUnit)
{
    const RecordItem item(record, displayUnit);
    const std::string& unit = item.displayUnit();
    const std::string label = unitLabel(unit);

    // "30*20*10" becomes "30cm*20cm*10cm": the label before every star and at the end.
    std::string carton;
    for (const char c : item.cartonSize()) {
        if (c == '*')
            carton += label;
        carton += c;
    }
    carton += label;

    return {
        carton,
        unitNumber(record.expandSize, unit) + label + "*" + unitNumber(record.cutSize, unit) + label,
        computeVerticalCrease(record, unit),
        item.middleHeight() + label,
        record.material,
        formatFixed(record.quantity, 0),
        item.note(),
    };
}

Json buildOrderPreviewPayload(const std::vector<RecordItem>& rows, std::string_view displayUnit,
                              const OrderNames& names, const std::string& nowText)
{
    Json header = Json::array();
    for (const std::string& title : orderSheetHeader())
        header.push_back(title);
    Json cells = Json::array();
    for (const RecordItem& row : rows) {
        Json line = Json::array();
        for (const std::string& cell : orderRowCells(row.record(), displayUnit))
            line.push_back(cell);
        cells.push_back(std::move(line));
    }

    Json payload = Json::object();
    payload["title"] =
        (names.displayName.empty() ? std::string(kPlaceholderName) : names.displayName) + "纸板订购单";
    payload["displayName"] = names.displayName;
    payload["supplier"] = names.supplierName.empty() ? std::string(kPlaceholderName) : names.supplierName;
    payload["unitLabel"] = unitLabel(normalizeDisplayUnit(displayUnit));
    payload["now"] = nowText;
    payload["header"] = std::move(header);
    payload["rows"] = std::move(cells);
    return payload;
}

OrderSheet orderSheetFromPayload(const Json& payload)
{
    OrderSheet sheet;
    if (!payload.is_object())
        return sheet;
    const auto present = [&payload](const char* key) {
        const auto it = payload.find(key);
        return it != payload.end() && !it->is_null();
    };
    if (present("title"))
        sheet.title = memberText(payload, "title");
    if (present("supplier")) {
        sheet.supplier = memberText(payload, "supplier");
        sheet.storedSupplier = sheet.supplier;
    }
    sheet.displayName = memberText(payload, "displayName");
    sheet.now = memberText(payload, "now");
    if (present("unitLabel"))
        sheet.unitLabel = memberText(payload, "unitLabel");

    const auto cellsOf = [](const Json& value) {
        std::vector<std::string> cells;
        if (value.is_array()) {
            for (const Json& cell : value)
                cells.push_back(cell.is_null() ? std::string() : jsonValueText(cell));
        } else if (!value.is_null()) {
            cells.push_back(jsonValueText(value)); // a row that is not a list shows as one cell
        }
        return cells;
    };
    if (present("header"))
        sheet.header = cellsOf(payload.at("header"));
    if (present("rows")) {
        const Json& rows = payload.at("rows");
        if (rows.is_array()) {
            for (const Json& row : rows)
                sheet.rows.push_back(cellsOf(row));
        }
    }
    return sheet;
}

OrderSheet orderSheetFromArgumentText(std::string_view argText)
{
    const Json parsed = Json::parse(argText.begin(), argText.end(), nullptr, false);
    if (!parsed.is_object())
        return {};
    const auto data = parsed.find("data");
    return orderSheetFromPayload(data != parsed.end() && data->is_object() ? *data : parsed);
}

} // namespace welmora
