#include "core/sales/customer_product.h"

#include "core/base/text_utils.h"
#include "core/box/paper_box_type.h"
#include "core/box/parameter_form_value.h"
#include "core/records/record_grade.h"
#include "core/units/decimal.h"

#include <cmath>

namespace welmora {

std::string CustomerProduct::label() const
{
    const std::string c = trim(code);
    const std::string n = trim(name);
    if (c.empty())
        return n;
    return n.empty() ? c : c + " " + n;
}

CustomerProduct productFromRecord(const RecordValues& record, const std::string& name,
                                  const std::string& code, const std::string& printNotes)
{
    CustomerProduct product;
    product.name = trim(name);
    product.code = trim(code);
    product.printNotes = trim(printNotes);
    product.sourceRecordId = record.id;
    product.tab = record.topTab == kCartonTabTitle ? kCartonTab : kBoardTab;
    product.boxType = record.boxType;
    product.continuousCrease = record.continuousCrease;
    product.lengthCm = record.length;
    product.widthCm = record.width;
    product.heightCm = record.height;
    product.earCm = record.ear;
    product.edgeCm = record.edge;
    product.quantity = record.quantity;
    product.material = record.material;
    const GradeQuote quote = recordGradeQuote(record);
    if (quote.grade)
        product.gradeName = quote.grade->name;
    return product;
}

Json productBoxJson(const CustomerProduct& p)
{
    Json json = Json::object();
    json["tab"] = p.tab;
    json["boxType"] = p.boxType;
    json["continuousCrease"] = p.continuousCrease;
    json["lengthCm"] = p.lengthCm;
    json["widthCm"] = p.widthCm;
    json["heightCm"] = p.heightCm;
    json["earCm"] = p.earCm;
    json["edgeCm"] = p.edgeCm;
    json["quantity"] = p.quantity;
    json["material"] = p.material;
    json["grade"] = p.gradeName;
    return json;
}

void readProductBox(const Json& json, CustomerProduct& p)
{
    if (!json.is_object())
        return;
    const auto number = [&](const char* key, double& target) {
        if (const auto it = json.find(key);
            it != json.end() && it->is_number() && std::isfinite(it->get<double>()))
            target = it->get<double>();
    };
    const auto text = [&](const char* key, std::string& target) {
        if (const auto it = json.find(key); it != json.end() && it->is_string())
            target = it->get<std::string>();
    };
    if (const auto it = json.find("tab"); it != json.end() && it->is_number_integer())
        p.tab = it->get<int>() == kCartonTab ? kCartonTab : kBoardTab;
    text("boxType", p.boxType);
    if (const auto it = json.find("continuousCrease"); it != json.end() && it->is_boolean())
        p.continuousCrease = it->get<bool>();
    number("lengthCm", p.lengthCm);
    number("widthCm", p.widthCm);
    number("heightCm", p.heightCm);
    number("earCm", p.earCm);
    number("edgeCm", p.edgeCm);
    number("quantity", p.quantity);
    text("material", p.material);
    text("grade", p.gradeName);
}

Json customerProductJson(const CustomerProduct& p)
{
    Json json = Json::object();
    json["id"] = p.id;
    json["customerId"] = p.customerId;
    json["name"] = p.name;
    json["code"] = p.code;
    json["printNotes"] = p.printNotes;
    json["sourceRecordId"] = p.sourceRecordId;
    const Json details = productBoxJson(p);
    for (const auto& [key, value] : details.items())
        json[key] = value;
    json["createdAt"] = p.createdAt;
    json["changedAt"] = p.changedAt;
    return json;
}

std::optional<std::string> validateProduct(const CustomerProduct& p)
{
    if (trim(p.name).empty() && trim(p.code).empty())
        return "请填写品名或货号";
    if (!(p.lengthCm > 0) || !(p.widthCm > 0) || !(p.heightCm > 0))
        return "常用箱的长、宽、高应大于 0";
    return std::nullopt;
}

Requote requoteProduct(const CustomerProduct& product, const RequoteInputs& inputs)
{
    Requote out;
    std::optional<double> boardPrice;
    if (inputs.grade) {
        if (const auto figures = computeBoardFigures(*inputs.grade, inputs.flutes))
            boardPrice = figures->boardPricePerM2;
    }
    out.price = resolveUnitPrice({inputs.customerName, inputs.pricing, inputs.grade ? inputs.grade->name : "",
                                  boardPrice, std::nullopt});
    if (!out.price.pricePerM2) {
        out.price.pricePerM2 = inputs.lastUnitPrice;
        out.price.sourceText = "沿用上次单价：" + formatFixed(inputs.lastUnitPrice, 2) + " 元/㎡";
    }
    CalcRequest request;
    request.unit = LengthUnit::cm;
    request.length = formatShortest(product.lengthCm);
    request.width = formatShortest(product.widthCm);
    request.height = formatShortest(product.heightCm);
    request.ear = formatShortest(product.earCm);
    request.edge = formatShortest(product.edgeCm);
    request.spare = "0";
    request.quantity = formatShortest(product.quantity);
    request.unitPrice = formatFixed(*out.price.pricePerM2, 2);
    request.continuousCrease = product.continuousCrease;
    request.style = typeByTitle(product.boxType);
    // The box was made before: the machine limits judged it then.
    request.lengthLimit = "";
    request.widthLimit = "";

    out.inputs.tab = product.tab;
    out.inputs.request = request;
    out.inputs.ear = product.earCm;
    out.inputs.edge = product.edgeCm;
    out.inputs.material = product.material;
    out.inputs.customer = inputs.customerName;
    out.inputs.note = product.label();
    out.inputs.gradeQuote.grade = inputs.grade;
    out.inputs.gradeQuote.flutes = inputs.flutes;
    out.report = runCalcReport(request, out.inputs.gradeQuote, DeckleSettings{});
    return out;
}

} // namespace welmora
