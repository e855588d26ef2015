#include "core/records/saved_record.h"

#include "core/base/text_utils.h"
#include "core/box/crease_rule.h"
#include "core/box/limit_check.h"
#include "core/corrugator/deckle_quote.h"
#include "core/records/record_grade.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

namespace welmora {

namespace {

std::string orderSizeText(const SavedRecordInputs& inputs, const CalcOutcome& outcome)
{
    return buildOrderSizeText(inputs.request.unit, outcome.metrics.cutSize, outcome.metrics.expandSize);
}

std::optional<std::string> unlessBlank(const std::string& text)
{
    std::string trimmed = trim(text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

} // namespace

Json savedRecordPayload(const SavedRecordInputs& inputs, const CalcOutcome& outcome)
{
    const CalcRequest& request = inputs.request;
    Json files = Json::array();
    for (const UploadedFile& file : inputs.uploadedFiles) {
        if (trim(file.path).empty())
            continue;
        files.push_back(Json{{"path", file.path}, {"name", file.name}, {"type", file.type}});
    }
    Json payload = Json::object();
    payload["topTab"] = tabTitle(inputs.tab);
    payload["boxType"] = title(request.style);
    payload["length"] = trim(request.length);
    payload["width"] = trim(request.width);
    payload["height"] = trim(request.height);
    payload["quantity"] = trim(request.quantity);
    payload["unitPrice"] = trim(request.unitPrice);
    payload["material"] = trim(inputs.material);
    payload["customer"] = trim(inputs.customer);
    payload["note"] = trim(inputs.note);
    payload["ear"] = inputs.ear;
    payload["edge"] = inputs.edge;
    payload["totalLengthLimit"] = request.lengthLimit;
    payload["totalWidthLimit"] = request.widthLimit;
    payload["continuousCrease"] = request.continuousCrease;
    payload["saveToRecord"] = inputs.saveToRecord;
    payload["orderSizeText"] = orderSizeText(inputs, outcome);
    payload["uploadedFiles"] = files;
    appendGradePayload(payload, quoteGrade(inputs.gradeQuote, quotedBox(outcome)));
    if (inputs.deckle)
        payload["deckleFit"] = deckleQuotePayload(quoteDeckle(request, outcome, *inputs.deckle));
    payload["blanksPerBox"] = outcome.metrics.blanksPerBox;
    if (!inputs.customerId.empty())
        payload["customerId"] = inputs.customerId;
    // The unit the lengths were typed in, so that documents show the customer's own unit.
    payload["unit"] = unitName(request.unit);
    if (!inputs.importedFrom.empty())
        payload["importedFrom"] = inputs.importedFrom;
    return payload;
}

RecordValues buildSavedRecord(const SavedRecordInputs& inputs, const CalcOutcome& outcome,
                              std::int64_t createdAt, std::uint32_t random)
{
    const CalcRequest& request = inputs.request;
    const BoxMetrics& metrics = outcome.metrics;
    RecordValues record;
    record.createdAt = createdAt;
    record.id = std::to_string(createdAt) + "-" + std::to_string(random);
    record.topTab = tabTitle(inputs.tab);
    record.boxType = title(request.style);
    record.length = outcome.input.length;
    record.width = outcome.input.width;
    record.height = outcome.input.height;
    record.quantity = outcome.quantity;
    record.unitPrice = outcome.unitPrice;
    record.material = trim(inputs.material);
    record.ear = outcome.input.ear;
    record.edge = outcome.edgeCm;
    record.connection = request.continuousCrease ? 1.0 : 0.0;
    record.totalWidthLimit = toCm(parseDecimal(request.widthLimit).value_or(0.0), request.unit);
    record.continuousCrease = request.continuousCrease;
    record.expandSize = metrics.expandSize;
    record.cutSize = metrics.cutSize;
    record.area = metrics.area;
    record.total = metrics.total;
    record.volume = metrics.volume;
    record.formulaText = metrics.formulaText;
    if (inputs.deckle) {
        const DeckleQuote quote = quoteDeckle(request, outcome, *inputs.deckle);
        record.area = quote.area;
        record.total = quote.total;
        record.formulaText = quote.formulaText;
    }
    record.orderSizeText = orderSizeText(inputs, outcome);
    record.customer = unlessBlank(inputs.customer);
    record.note = unlessBlank(inputs.note);
    record.payloadJson = savedRecordPayload(inputs, outcome).dump();
    std::string imagePath;
    for (const UploadedFile& file : inputs.uploadedFiles) {
        const std::string path = trim(file.path);
        if (!path.empty() && file.type == "image") {
            imagePath = path;
            break;
        }
    }
    record.uploadedImagePath = imagePath;
    return record;
}

bool recordCountsOneHalf(const RecordValues& record)
{
    if (!madeInHalves(recordBoxStyle(record.boxType, record.continuousCrease), record.continuousCrease))
        return false;
    if (!record.payloadJson)
        return true;
    const Json payload = Json::parse(*record.payloadJson, nullptr, false);
    return !payload.is_object() || !payload.contains("blanksPerBox");
}

bool repeatsSavedRecord(const RecordValues& last, const RecordValues& next)
{
    constexpr std::int64_t kMinute = 60000;
    const auto minute = [](std::int64_t ms) { return ms >= 0 ? ms / kMinute : (ms - kMinute + 1) / kMinute; };
    return minute(last.createdAt) == minute(next.createdAt) && last.payloadJson == next.payloadJson &&
           last.expandSize == next.expandSize && last.cutSize == next.cutSize && last.total == next.total;
}

std::string recordUserNote(const std::optional<std::string>& note)
{
    std::string text = note ? trim(*note) : std::string();
    static constexpr std::string_view kImportMark = "批量导入：";
    if (startsWith(text, kImportMark) && text.size() > kImportMark.size() &&
        text.find_first_of("\r\n") == std::string::npos)
        return {};
    return text;
}

} // namespace welmora
