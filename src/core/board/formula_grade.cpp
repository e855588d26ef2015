#include "core/board/formula_grade.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <cmath>

namespace welmora {

namespace {

// A field of the strength block: none when blank; the message for a text that is no number in range.
std::optional<double> readField(const std::string& text, const char* what, double low, bool lowIncluded,
                                const char* rule, std::optional<std::string>& message)
{
    if (trimView(text).empty())
        return std::nullopt;
    const auto number = parseUserNumber(text);
    if (!number || !std::isfinite(*number)) {
        if (!message)
            message = std::string(what) + "不是数字：" + trim(text);
        return std::nullopt;
    }
    if (lowIncluded ? *number < low : *number <= low) {
        if (!message)
            message = std::string(what) + rule;
        return std::nullopt;
    }
    return number;
}

} // namespace

StrengthReading readStrengthTexts(const StrengthTexts& texts)
{
    StrengthReading reading;
    auto& message = reading.message;
    reading.stack.grossKg = readField(texts.grossKg, "单箱毛重", 0, false, "应大于 0 kg", message);
    reading.stack.stackHeightM = readField(texts.stackHeightM, "堆码高度", 0, false, "应大于 0 米", message);
    reading.stack.storageDays = readField(texts.storageDays, "储存天数", 0, true, "不能小于 0", message);
    reading.stack.k = readField(texts.k, "K", 1, true, "应不小于 1", message);
    reading.ectNPerM = readField(texts.ectNPerM, "实测边压", 0, false, "应大于 0 N/m", message);
    reading.caliperMm = readField(texts.caliperMm, "实测厚度", 0, false, "应大于 0 mm", message);
    return reading;
}

void FormulaGrade::setLibrary(std::vector<BoardGrade> grades, FluteTable flutes)
{
    m_library = std::move(grades);
    m_flutes = std::move(flutes);
}

bool FormulaGrade::pick(const std::string& name)
{
    const std::string wanted = trim(name);
    m_inputs.grade.reset();
    m_inputs.flutes = m_flutes;
    if (wanted.empty())
        return false;
    for (const BoardGrade& grade : m_library) {
        if (trim(grade.name) == wanted) {
            m_inputs.grade = grade;
            return true;
        }
    }
    return false;
}

std::optional<std::string> FormulaGrade::pickedPriceText() const
{
    if (!m_inputs.grade)
        return std::nullopt;
    const auto figures = computeBoardFigures(*m_inputs.grade, m_inputs.flutes);
    if (!figures || !figures->boardPricePerM2)
        return std::nullopt;
    return trimTrailingZeros(formatFixed(*figures->boardPricePerM2, 4));
}

void FormulaGrade::setStrengthTexts(const StrengthTexts& texts)
{
    m_texts = texts;
    m_reading = readStrengthTexts(texts);
    m_inputs.stack = m_reading.stack;
    m_inputs.measuredEctNPerM = m_reading.ectNPerM;
    m_inputs.measuredCaliperMm = m_reading.caliperMm;
}

GradeQuote FormulaGrade::quote(const CalcOutcome& outcome) const
{
    return quoteGrade(m_inputs, quotedBox(outcome));
}

std::optional<GradeChoice> FormulaGrade::cheapest(const GradeQuote& quote, const CalcOutcome& outcome) const
{
    const auto box = quotedBox(outcome);
    if (!box || !quote.loadN)
        return std::nullopt;
    return cheapestSufficientGrade(m_library, m_flutes, box->lengthCm, box->widthCm, *quote.loadN, quote.k);
}

bool FormulaGrade::libraryJudgeable() const
{
    for (const BoardGrade& grade : m_library) {
        const auto figures = computeBoardFigures(grade, m_flutes);
        if (figures && figures->boardPricePerM2 && figures->ectNPerCm)
            return true;
    }
    return false;
}

} // namespace welmora
