#include "core/documents/order_sheet.h"

#include "core/base/json_text.h"
#include "core/base/text_utils.h"
#include "core/box/crease_rule.h"
#include "core/corrugator/deckle_quote.h"
#include "core/records/record_grade.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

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

std::string unitNumber(double cm, LengthUnit unit)
{
    return trimTrailingZeros(formatFixed(fromCm(cm, unit), unitDecimals(unit)));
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
    return {memberText(stored, "supplierName"), memberText(stored, "displayName"), {}};
}

Json orderNamesWindowJson(const OrderNames& names)
{
    Json json = Json::object();
    json["supplierName"] = names.supplierName;
    json["displayName"] = names.displayName;
    json["deliveryDate"] = names.deliveryDate;
    return json;
}

OrderNames orderNamesFromWindowData(const Json& data)
{
    return {stringMember(data, "supplierName"), stringMember(data, "displayName"),
            stringMember(data, "deliveryDate")};
}

std::optional<std::string> normalizeDeliveryDate(std::string_view text)
{
    const std::string t = trim(text);
    if (t.empty())
        return std::string();
    // Three runs of digits with one kind of separator between them (or 年, 月 and a closing 日).
    std::vector<std::string> parts(1);
    std::string rest = t;
    const auto replaceAll = [&rest](const std::string& from, const std::string& to) {
        for (std::size_t at = rest.find(from); at != std::string::npos; at = rest.find(from, at + to.size()))
            rest.replace(at, from.size(), to);
    };
    if (rest.find("年") != std::string::npos) {
        replaceAll("年", "-");
        replaceAll("月", "-");
        if (rest.size() >= 3 && rest.compare(rest.size() - 3, 3, "日") == 0)
            rest.erase(rest.size() - 3);
        else if (rest.size() >= 3 && rest.compare(rest.size() - 3, 3, "号") == 0)
            rest.erase(rest.size() - 3);
        else
            return std::nullopt;
    }
    char separator = 0;
    for (const char c : rest) {
        if (c >= '0' && c <= '9') {
            parts.back() += c;
        } else if ((c == '-' || c == '/' || c == '.') && (separator == 0 || separator == c)) {
            separator = c;
            parts.emplace_back();
        } else {
            return std::nullopt;
        }
    }
    if (parts.size() != 3 || parts[0].size() != 4 || parts[1].empty() || parts[1].size() > 2 ||
        parts[2].empty() || parts[2].size() > 2)
        return std::nullopt;
    const int year = std::stoi(parts[0]);
    const int month = std::stoi(parts[1]);
    const int day = std::stoi(parts[2]);
    if (year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return std::nullopt;
    const auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return std::to_string(year) + "-" + two(month) + "-" + two(day);
}

const std::vector<std::string>& orderSheetHeader()
{
    static const std::vector<std::string> header = {"纸箱尺寸", "纸板尺寸", "压线",       "中高",
                                                    "材质",     "做法",     "数量（片）", "备注"};
    return header;
}

namespace {

std::vector<double> displayCrease(const RecordValues& record, LengthUnit unit)
{
    const PaperBoxType style = recordBoxStyle(record.boxType, record.continuousCrease);
    const double cut = recordCutWidth(style, record.width, record.height, record.edge, record.cutSize);
    return displayCreaseParts(style, creaseParts(style, record.width, record.height, cut), cut, unit);
}

} // namespace

std::string computeVerticalCrease(const RecordValues& record, LengthUnit unit)
{
    return creaseText(displayCrease(record, unit), unit);
}

OrderRow orderRow(const RecordValues& record, LengthUnit displayUnit)
{
    const RecordItem item(record, displayUnit);
    const LengthUnit unit = item.displayUnit();
    const std::string label = unitLabel(unit);
    const PaperBoxType style = recordBoxStyle(record.boxType, record.continuousCrease);

    // "30*20*10" becomes "30cm*20cm*10cm": the label before every star and at the end.
    std::string carton;
    for (const char c : item.cartonSize()) {
        if (c == '*')
            carton += label;
        carton += c;
    }
    carton += label;

    OrderRow row;
    row.pieces = orderPieces(style, record.continuousCrease, record.quantity);
    row.crease = displayCrease(record, unit);
    row.areaM2 = static_cast<double>(row.pieces) * record.expandSize * record.cutSize / 10000;
    row.deckle = recordDeckleFit(record);
    row.chargedAreaM2 = row.deckle ? static_cast<double>(row.pieces) * row.deckle->chargedAreaM2 : row.areaM2;
    row.cells = {
        carton,
        unitNumber(record.expandSize, unit) + label + "*" + unitNumber(record.cutSize, unit) + label,
        creaseText(row.crease, unit),
        item.middleHeight() + label,
        orderMaterialText(record.material, recordGradeQuote(record)),
        madeInHalves(style, record.continuousCrease) ? "不连做" : "连做",
        std::to_string(row.pieces),
        item.note(),
    };
    return row;
}

std::string deckleCellText(const DeckleCandidate& fit, LengthUnit)
{
    // Plants name their widths in millimetres whatever unit the sizes are in.
    return std::to_string(fit.deckleMm) + "mm×" + std::to_string(fit.outs) + "开";
}

std::vector<std::string> orderRowCells(const RecordValues& record, LengthUnit displayUnit)
{
    return orderRow(record, displayUnit).cells;
}

Json buildOrderPreviewPayload(const std::vector<RecordItem>& rows, LengthUnit displayUnit,
                              const OrderNames& names, const std::string& nowText,
                              const std::optional<CombinedPlan>& combined)
{
    Json header = Json::array();
    for (const std::string& title : orderSheetHeader())
        header.push_back(title);
    Json lines = Json::array();
    long long totalPieces = 0;
    double totalArea = 0;
    double totalChargedArea = 0;
    std::vector<OrderRow> sheetRows;
    for (const RecordItem& item : rows)
        sheetRows.push_back(orderRow(item.record(), displayUnit));
    const bool combinedPlan = combined && sheetRows.size() == 2;
    if (combinedPlan) {
        for (std::size_t i = 0; i < 2; ++i) {
            DeckleCandidate lane;
            lane.deckleMm = combined->deckleMm;
            lane.outs = i == 0 ? combined->outs1 : combined->outs2;
            sheetRows[i].deckle = lane;
        }
    }
    const bool deckleColumn = std::any_of(sheetRows.begin(), sheetRows.end(),
                                          [](const OrderRow& row) { return row.deckle.has_value(); });
    if (deckleColumn)
        header.insert(header.begin() + kDeckleColumn, kDeckleColumnTitle);
    for (OrderRow& row : sheetRows) {
        if (deckleColumn)
            row.cells.insert(row.cells.begin() + kDeckleColumn,
                             row.deckle ? deckleCellText(*row.deckle, displayUnit) +
                                              (combinedPlan ? kCombinedDeckleSuffix : "")
                                        : "—");
        Json line = Json::object();
        line["cells"] = row.cells;
        line["pieces"] = row.pieces;
        line["crease"] = row.crease;
        lines.push_back(std::move(line));
        totalPieces += row.pieces;
        totalArea += row.areaM2;
        totalChargedArea += row.chargedAreaM2;
    }

    Json payload = Json::object();
    // No placeholder reaches the supplier: without a display name the title is "纸板订购单", without a
    // supplier the sheet has no supplier line.
    payload["title"] = names.displayName + "纸板订购单";
    payload["displayName"] = names.displayName;
    payload["supplier"] = names.supplierName;
    payload["unitLabel"] = unitLabel(displayUnit);
    payload["now"] = nowText;
    payload["orderNumber"] = "";
    payload["deliveryDate"] = names.deliveryDate;
    payload["header"] = std::move(header);
    payload["rows"] = std::move(lines);
    payload["totalPieces"] = totalPieces;
    payload["totalArea"] = parseDecimal(formatFixed(totalArea, 2)).value_or(0.0);
    if (combinedPlan)
        totalChargedArea = combined->chargedAreaM2;
    if (deckleColumn)
        payload["totalChargedArea"] = parseDecimal(formatFixed(totalChargedArea, 2)).value_or(0.0);
    return payload;
}

std::string formatOrderNumber(std::string_view day, long long sequence)
{
    std::string number = std::to_string(sequence);
    if (number.size() < 3)
        number.insert(0, 3 - number.size(), '0');
    return std::string(day) + "-" + number;
}

std::vector<std::size_t> rowsWithoutMaterial(const std::vector<RecordItem>& rows)
{
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RecordValues& record = rows[i].record();
        if (trim(orderMaterialText(record.material, recordGradeQuote(record))).empty())
            missing.push_back(i);
    }
    return missing;
}

std::optional<std::string> missingMaterialQuestion(const std::vector<RecordItem>& rows)
{
    const std::vector<std::size_t> missing = rowsWithoutMaterial(rows);
    if (missing.empty())
        return std::nullopt;
    std::string positions;
    for (const std::size_t i : missing)
        positions += (positions.empty() ? "" : "、") + std::to_string(i + 1);
    return std::to_string(missing.size()) + " 条记录没有材质（第 " + positions +
           " 行），订购单上的材质一栏将是空的。仍要生成订购单吗？";
}

std::string formatDocumentNumber(std::string_view prefix, std::string_view day, long long sequence,
                                 std::string_view personCode)
{
    const std::string tail = formatOrderNumber(day, sequence);
    const std::string code = trim(personCode);
    if (code.empty())
        return std::string(prefix) + "-" + tail;
    return std::string(prefix) + "-" + std::string(day) + "-" + code + tail.substr(day.size());
}

std::optional<std::string> orderDayFromTime(std::string_view nowText)
{
    const std::string t = trim(nowText);
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || (t.size() > 10 && t[10] != ' '))
        return std::nullopt;
    std::string day;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        day += t[i];
    }
    return day;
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
    sheet.orderNumber = memberText(payload, "orderNumber");
    sheet.deliveryDate = memberText(payload, "deliveryDate");
    if (const auto it = payload.find("totalPieces"); it != payload.end() && it->is_number())
        sheet.totalPieces = std::llround(it->get<double>());
    if (const auto it = payload.find("totalArea"); it != payload.end() && it->is_number())
        sheet.totalArea = it->get<double>();
    if (const auto it = payload.find("totalChargedArea"); it != payload.end() && it->is_number())
        sheet.totalChargedArea = it->get<double>();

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
            // A row is its list of cells, or an object holding that list under "cells".
            for (const Json& row : rows)
                sheet.rows.push_back(
                    cellsOf(row.is_object() && row.contains("cells") ? row.at("cells") : row));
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

Json orderSheetJson(const OrderSheet& sheet)
{
    Json json = Json::object();
    json["title"] = sheet.title;
    json["displayName"] = sheet.displayName;
    // A sheet whose payload named no supplier stores none: it stays missing.
    if (!sheet.supplier.empty())
        json["supplier"] = sheet.supplier;
    json["unitLabel"] = sheet.unitLabel;
    json["now"] = sheet.now;
    json["orderNumber"] = sheet.orderNumber;
    json["deliveryDate"] = sheet.deliveryDate;
    json["header"] = sheet.header;
    json["rows"] = sheet.rows;
    if (sheet.totalPieces)
        json["totalPieces"] = *sheet.totalPieces;
    if (sheet.totalArea)
        json["totalArea"] = *sheet.totalArea;
    if (sheet.totalChargedArea)
        json["totalChargedArea"] = *sheet.totalChargedArea;
    return json;
}

std::string orderTotalsText(const OrderSheet& sheet)
{
    std::string text;
    if (sheet.totalPieces)
        text += "合计：" + std::to_string(*sheet.totalPieces) + " 片";
    if (sheet.totalArea) {
        if (!text.empty())
            text += "\u3000";
        text += "总面积：" + formatFixed(*sheet.totalArea, 2) + " ㎡";
    }
    if (sheet.totalChargedArea) {
        if (!text.empty())
            text += "\u3000";
        text += "计价面积：" + formatFixed(*sheet.totalChargedArea, 2) + " ㎡";
    }
    return text;
}

std::string orderSheetPlainText(const OrderSheet& sheet)
{
    std::string text = sheet.title;
    std::vector<std::string> facts;
    if (!sheet.orderNumber.empty())
        facts.push_back("订单编号：" + sheet.orderNumber);
    if (!sheet.supplier.empty())
        facts.push_back("供应商：" + sheet.supplier);
    if (!sheet.now.empty())
        facts.push_back("订购时间：" + sheet.now);
    if (!sheet.deliveryDate.empty())
        facts.push_back("交货日期：" + sheet.deliveryDate);
    facts.push_back("纸板单位：" + sheet.unitLabel);
    std::string line;
    for (const std::string& fact : facts)
        line += (line.empty() ? "" : "，") + fact;
    text += "\n" + line;

    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        std::string row = std::to_string(r + 1) + ". ";
        bool first = true;
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            // Line breaks inside a cell would split the row in a chat.
            std::string cell = sheet.rows[r][c];
            for (char& ch : cell) {
                if (ch == '\n' || ch == '\r')
                    ch = ' ';
            }
            cell = trim(cell);
            if (cell.empty())
                continue;
            const std::string title = c < sheet.header.size() ? trim(sheet.header[c]) : std::string();
            row += (first ? "" : "，") + (title.empty() ? cell : title + "：" + cell);
            first = false;
        }
        text += "\n" + row;
    }
    if (const std::string totals = orderTotalsText(sheet); !totals.empty())
        text += "\n" + totals;
    return text;
}

} // namespace welmora
