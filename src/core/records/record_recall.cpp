#include "core/records/record_recall.h"

#include "core/base/json.h"
#include "core/base/json_text.h"
#include "core/base/text_utils.h"
#include "core/box/crease_rule.h"
#include "core/box/parameter_form_value.h"
#include "core/records/record_grade.h"
#include "core/records/record_request.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace welmora {

namespace {

Json payloadOf(const RecordValues& record)
{
    if (!record.payloadJson)
        return Json::object();
    Json payload = Json::parse(*record.payloadJson, nullptr, false);
    return !payload.is_discarded() && payload.is_object() ? payload : Json::object();
}

std::optional<std::string> typedText(const Json& payload, const char* key)
{
    const auto it = payload.find(key);
    if (it == payload.end() || it->is_null())
        return std::nullopt;
    std::string text = trim(jsonValueText(*it));
    if (text.empty())
        return std::nullopt;
    return text;
}

bool sameValue(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// The typed text when it reads as `value`, else `written` (the stored value in the display unit).
std::string asTyped(const std::optional<std::string>& typed, double value, const std::string& written)
{
    if (typed) {
        if (const std::optional<double> read = parseUserNumber(*typed); read && sameValue(*read, value))
            return *typed;
    }
    return written;
}

} // namespace

RecalledCalculation recallRecord(const RecordValues& record, LengthUnit unit)
{
    const Json payload = payloadOf(record);
    CalcRequest request = recordCalcRequest(record, unit);
    // Written as a user types them: "10", not the stored form "10.0".
    for (std::string* text : {&request.length, &request.width, &request.height, &request.spare,
                              &request.quantity, &request.unitPrice})
        *text = trimTrailingZeros(*text);

    RecalledCalculation recalled;
    recalled.tab = trim(record.topTab) == kCartonTabTitle ? kCartonTab : kBoardTab;
    recalled.style = request.style;
    recalled.styleWord = kDefaultStyleWord;
    for (const std::string& word : styleWords()) {
        if (typeFromBoxType(word, record.continuousCrease) == request.style) {
            recalled.styleWord = word;
            break;
        }
    }

    FormulaDraft& draft = recalled.draft;
    const auto length = [&](const char* key, double cm, const std::string& written) {
        return asTyped(typedText(payload, key), fromCm(cm, unit), written);
    };
    draft.length = length("length", record.length, request.length);
    draft.width = length("width", record.width, request.width);
    draft.height = length("height", record.height, request.height);
    draft.quantity = asTyped(typedText(payload, "quantity"), record.quantity, request.quantity);
    draft.unitPrice = asTyped(typedText(payload, "unitPrice"), record.unitPrice, request.unitPrice);
    draft.material = trim(record.material);
    draft.note = record.note ? trim(*record.note) : std::string();
    draft.ear = fromCm(record.ear, unit);
    draft.edge = fromCm(record.edge, unit);
    draft.isContinuousCrease = record.continuousCrease;
    // The limits are texts in the unit the record was typed in, and the allowances numbers in it: kept
    // when that is the display unit (its length reads as typed), else the tab's defaults and the stored
    // allowances.
    const bool typedInUnit = draft.length == typedText(payload, "length").value_or("");
    if (typedInUnit) {
        draft.totalLengthLimit = typedText(payload, "totalLengthLimit").value_or(draft.totalLengthLimit);
        draft.totalWidthLimit = typedText(payload, "totalWidthLimit").value_or(draft.totalWidthLimit);
        for (auto [key, value] : {std::pair{"ear", &draft.ear}, std::pair{"edge", &draft.edge}}) {
            const auto it = payload.find(key);
            if (it != payload.end() && it->is_number())
                *value = it->get<double>();
        }
    }
    recalled.spare = request.spare;
    recalled.customer = record.customer ? trim(*record.customer) : std::string();
    if (const GradeQuote quote = recordGradeQuote(record); quote.grade && !trim(quote.grade->name).empty())
        recalled.gradeName = trim(quote.grade->name);
    return recalled;
}

} // namespace welmora
