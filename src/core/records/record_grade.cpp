#include "core/records/record_grade.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <cmath>

namespace welmora {

namespace {

Json numberOrNull(const std::optional<double>& value)
{
    return value && std::isfinite(*value) ? Json(*value) : Json(nullptr);
}

const Json* member(const Json& object, const char* name)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::optional<double> readNumber(const Json& object, const char* name)
{
    const Json* value = member(object, name);
    if (!value || !value->is_number())
        return std::nullopt;
    const double number = value->get<double>();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::string readText(const Json& object, const char* name)
{
    const Json* value = member(object, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

bool readBool(const Json& object, const char* name)
{
    const Json* value = member(object, name);
    return value && value->is_boolean() && value->get<bool>();
}

Json gradeObject(const GradeQuote& quote)
{
    const BoardGrade& grade = *quote.grade;
    Json layers = Json::array();
    for (const GradeLayer& layer : grade.layers) {
        Json item = Json::object();
        item["paper"] = layer.paper.name;
        item["grammage"] = layer.paper.grammage;
        item["pricePerTon"] = numberOrNull(layer.paper.pricePerTon);
        item["ringCrushN"] = numberOrNull(layer.paper.ringCrushN);
        item["flute"] = layer.flute;
        layers.push_back(std::move(item));
    }
    Json flutes = Json::array();
    for (const Flute& flute : quote.flutes)
        flutes.push_back(Json{
            {"letter", flute.letter}, {"takeUpFactor", flute.takeUpFactor}, {"caliperMm", flute.caliperMm}});
    const auto& figures = quote.figures;
    Json out = Json::object();
    out["name"] = grade.name;
    out["materialShare"] = grade.materialShare;
    out["layers"] = std::move(layers);
    out["flutes"] = std::move(flutes);
    out["boardGsm"] = numberOrNull(figures ? std::optional<double>(figures->grammage) : std::nullopt);
    out["materialPerM2"] = numberOrNull(figures ? figures->materialPerM2 : std::nullopt);
    out["boardPricePerM2"] = numberOrNull(figures ? figures->boardPricePerM2 : std::nullopt);
    out["caliperMm"] = numberOrNull(figures ? std::optional<double>(figures->caliperMm) : std::nullopt);
    out["ect"] = numberOrNull(
        figures && figures->ectNPerCm ? std::optional<double>(ectNPerM(*figures->ectNPerCm)) : std::nullopt);
    out["boxWeightKg"] = numberOrNull(quote.boxWeightKg);
    out["orderWeightKg"] = numberOrNull(quote.orderWeightKg);
    return out;
}

Json strengthObject(const GradeQuote& quote)
{
    Json out = Json::object();
    out["grossKg"] = numberOrNull(quote.stack.grossKg);
    out["stackHeightM"] = numberOrNull(quote.stack.stackHeightM);
    out["storageDays"] = numberOrNull(quote.stack.storageDays);
    out["k"] = quote.k;
    out["ect"] = numberOrNull(quote.ectNPerM);
    out["ectMeasured"] = quote.ectMeasured;
    out["caliperMm"] = numberOrNull(quote.caliperMm);
    out["caliperMeasured"] = quote.caliperMeasured;
    out["bct"] = numberOrNull(quote.bctN);
    out["requiredBct"] = numberOrNull(quote.requiredN);
    out["safetyFactor"] = numberOrNull(quote.safetyFactor);
    out["loadN"] = numberOrNull(quote.loadN);
    return out;
}

void readGrade(const Json& object, GradeQuote& quote)
{
    const Json* layers = member(object, "layers");
    if (!layers || !layers->is_array())
        return;
    BoardGrade grade;
    grade.name = readText(object, "name");
    grade.materialShare = readNumber(object, "materialShare").value_or(kDefaultMaterialShare);
    for (const Json& item : *layers) {
        GradeLayer layer;
        layer.paper.name = readText(item, "paper");
        layer.paper.grammage = readNumber(item, "grammage").value_or(0);
        layer.paper.pricePerTon = readNumber(item, "pricePerTon");
        layer.paper.ringCrushN = readNumber(item, "ringCrushN");
        layer.flute = readText(item, "flute");
        grade.layers.push_back(std::move(layer));
    }
    quote.grade = std::move(grade);
    if (const Json* flutes = member(object, "flutes"); flutes && flutes->is_array()) {
        for (const Json& item : *flutes)
            quote.flutes.push_back(Flute{readText(item, "letter"),
                                         readNumber(item, "takeUpFactor").value_or(1),
                                         readNumber(item, "caliperMm").value_or(0)});
    }
    if (const auto gsm = readNumber(object, "boardGsm")) {
        BoardFigures figures;
        figures.grammage = *gsm;
        figures.materialPerM2 = readNumber(object, "materialPerM2");
        figures.boardPricePerM2 = readNumber(object, "boardPricePerM2");
        figures.caliperMm = readNumber(object, "caliperMm").value_or(0);
        if (const auto ect = readNumber(object, "ect"))
            figures.ectNPerCm = *ect / 100;
        quote.figures = figures;
    }
    quote.boxWeightKg = readNumber(object, "boxWeightKg");
    quote.orderWeightKg = readNumber(object, "orderWeightKg");
}

void readStrength(const Json& object, GradeQuote& quote)
{
    if (!object.is_object())
        return;
    quote.stack.grossKg = readNumber(object, "grossKg");
    quote.stack.stackHeightM = readNumber(object, "stackHeightM");
    quote.stack.storageDays = readNumber(object, "storageDays");
    if (const auto k = readNumber(object, "k")) {
        quote.k = *k;
        // A K that the days do not give was set by the user.
        if (!quote.stack.storageDays)
            quote.stack.k = *k;
    }
    quote.ectNPerM = readNumber(object, "ect");
    quote.ectMeasured = readBool(object, "ectMeasured");
    quote.caliperMm = readNumber(object, "caliperMm");
    quote.caliperMeasured = readBool(object, "caliperMeasured");
    quote.bctN = readNumber(object, "bct");
    quote.requiredN = readNumber(object, "requiredBct");
    quote.safetyFactor = readNumber(object, "safetyFactor");
    quote.loadN = readNumber(object, "loadN");
    // Saved before the load was kept, the factor was BCT ÷ P and so held K twice; the stored BCT and P
    // give the factor as it is judged now, BCT ÷ (P ÷ K).
    if (!object.contains("loadN") && quote.requiredN && quote.k >= 1) {
        quote.loadN = *quote.requiredN / quote.k;
        if (quote.bctN)
            quote.safetyFactor = safetyFactor(*quote.bctN, *quote.loadN);
    }
}

std::string trimmedFixed(double value, int decimals)
{
    return trimTrailingZeros(formatFixed(value, decimals));
}

std::string withUnit(const std::optional<double>& value, int decimals, const char* unit)
{
    return value ? trimmedFixed(*value, decimals) + " " + unit : std::string("-");
}

// A number cell: the value with the decimals the table shows, and the number that text stands for.
GradeCsvCell numberCell(const std::optional<double>& value, int decimals)
{
    if (!value)
        return {std::string(), true, std::nullopt};
    std::string text = formatFixed(*value, decimals);
    const std::optional<double> shown = parseDecimal(text);
    return {std::move(text), true, shown};
}

} // namespace

void appendGradePayload(Json& payload, const GradeQuote& quote)
{
    if (quote.hasGrade())
        payload["grade"] = gradeObject(quote);
    if (quote.hasStrength())
        payload["strength"] = strengthObject(quote);
}

GradeQuote gradeQuoteFromPayload(const Json& payload)
{
    GradeQuote quote;
    if (const Json* grade = member(payload, "grade"))
        readGrade(*grade, quote);
    if (const Json* strength = member(payload, "strength"))
        readStrength(*strength, quote);
    return quote;
}

GradeQuote recordGradeQuote(const RecordValues& record)
{
    if (!record.payloadJson)
        return {};
    const Json payload = Json::parse(*record.payloadJson, nullptr, false);
    if (payload.is_discarded() || !payload.is_object())
        return {};
    return gradeQuoteFromPayload(payload);
}

std::string gradeLayersText(const BoardGrade& grade)
{
    std::string text;
    for (const GradeLayer& layer : grade.layers) {
        if (!text.empty())
            text += "/";
        text += trim(layer.paper.name);
        if (layer.isFlute())
            text += "(" + layer.flute + ")";
    }
    return text;
}

std::vector<PreviewDetailRow> gradeDetailRows(const GradeQuote& quote)
{
    std::vector<PreviewDetailRow> rows;
    if (quote.grade) {
        const auto& figures = quote.figures;
        rows.push_back({"纸板材质", trim(quote.grade->name), "材质构成", gradeLayersText(*quote.grade)});
        rows.push_back(
            {"纸板克重",
             withUnit(figures ? std::optional<double>(figures->grammage) : std::nullopt, 1, "g/㎡"), "纸板价",
             withUnit(figures ? figures->boardPricePerM2 : std::nullopt, 2, "元/㎡")});
        rows.push_back({"单箱重量", withUnit(quote.boxWeightKg, 3, "kg"), "订单重量",
                        withUnit(quote.orderWeightKg, 2, "kg")});
    }
    if (quote.hasStrength()) {
        rows.push_back(
            {"抗压强度", withUnit(quote.bctN, 0, "N"), "堆码要求", withUnit(quote.requiredN, 0, "N")});
        rows.push_back({"安全系数",
                        quote.safetyFactor ? trimmedFixed(*quote.safetyFactor, 2) : std::string("-"), "K",
                        trimmedFixed(quote.k, 2)});
    }
    return rows;
}

const std::vector<std::string>& gradeCsvHeader()
{
    static const std::vector<std::string> header = {"纸板材质",       "材质构成",     "纸板克重(g/㎡)",
                                                    "纸板价(元/㎡)",  "单箱重量(kg)", "订单重量(kg)",
                                                    "抗压强度BCT(N)", "堆码要求(N)",  "安全系数"};
    return header;
}

std::vector<GradeCsvCell> gradeCsvCells(const GradeQuote& quote)
{
    const auto& figures = quote.figures;
    return {
        {quote.grade ? trim(quote.grade->name) : std::string(), false, std::nullopt},
        {quote.grade ? gradeLayersText(*quote.grade) : std::string(), false, std::nullopt},
        numberCell(figures ? std::optional<double>(figures->grammage) : std::nullopt, 1),
        numberCell(figures ? figures->boardPricePerM2 : std::nullopt, 4),
        numberCell(quote.boxWeightKg, 4),
        numberCell(quote.orderWeightKg, 2),
        numberCell(quote.bctN, 0),
        numberCell(quote.requiredN, 0),
        numberCell(quote.safetyFactor, 2),
    };
}

std::string orderMaterialText(const std::string& material, const GradeQuote& quote)
{
    const std::string typed = trim(material);
    if (!quote.grade)
        return material;
    const std::string name = trim(quote.grade->name);
    const std::string layers = gradeLayersText(*quote.grade);
    std::string text = typed.empty() ? name : typed;
    if (!name.empty() && !typed.empty() && typed != name)
        text += " " + name;
    if (!layers.empty() && layers != text)
        text += text.empty() ? layers : " " + layers;
    return text;
}

} // namespace welmora
