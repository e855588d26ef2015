#pragma once

#include "core/board/box_strength.h"
#include "core/board/grade_quote.h"
#include "core/box/calculation.h"

#include <optional>
#include <string>
#include <vector>

namespace welmora {

// The calculator's board grade and stack: the library the 材质 picker offers, the grade picked from it,
// the strength block's texts, and what they give for the box of the current calculation. Pure, so the
// page stays a thin view and `welmora calc` and the saved record compute the same figures.

// The strength block's fields as typed; a blank field is not given.
struct StrengthTexts
{
    std::string grossKg;      // 单箱毛重, kg
    std::string stackHeightM; // 堆码高度, m
    std::string storageDays;  // 储存天数
    std::string k;            // K set directly (sea freight 3–5); wins over the days
    std::string ectNPerM;     // 实测边压, N/m
    std::string caliperMm;    // 实测厚度, mm

    bool operator==(const StrengthTexts&) const = default;
};

// The texts read: fields that are not a number in range are left out, and the first of them gives the
// message ("单箱毛重不是数字：…").
struct StrengthReading
{
    StackInputs stack;
    std::optional<double> ectNPerM;
    std::optional<double> caliperMm;
    std::optional<std::string> message;
};
StrengthReading readStrengthTexts(const StrengthTexts& texts);

class FormulaGrade
{
public:
    // The library as it is stored now; a picked grade keeps its layers until it is picked again.
    void setLibrary(std::vector<BoardGrade> grades, FluteTable flutes);
    const std::vector<BoardGrade>& library() const { return m_library; }
    const FluteTable& libraryFlutes() const { return m_flutes; }

    // Picks the library's grade of this name (with the library's flutes), or none for "" or a name the
    // library does not have. Returns whether a grade is picked.
    bool pick(const std::string& name);
    const std::optional<BoardGrade>& picked() const { return m_inputs.grade; }
    // The picked grade's board price (¥/m²), as the price field is filled with it: four decimals, zeros
    // trimmed ("3.1569"). None without a grade or prices.
    std::optional<std::string> pickedPriceText() const;

    void setStrengthTexts(const StrengthTexts& texts);
    const StrengthTexts& strengthTexts() const { return m_texts; }
    const StrengthReading& strength() const { return m_reading; }

    // What the record keeps and the results show.
    const GradeQuoteInputs& inputs() const { return m_inputs; }
    GradeQuote quote(const CalcOutcome& outcome) const;
    // The cheapest grade of the library whose safety factor reaches the quote's K, for the box of the
    // outcome; none without a requirement or when no grade reaches it.
    std::optional<GradeChoice> cheapest(const GradeQuote& quote, const CalcOutcome& outcome) const;

    // Whether any grade of the library can be judged at all: one with a price and ring crush on every
    // layer.
    bool libraryJudgeable() const;

private:
    std::vector<BoardGrade> m_library;
    FluteTable m_flutes = FluteTable::defaults();
    StrengthTexts m_texts;
    StrengthReading m_reading;
    GradeQuoteInputs m_inputs;
};

} // namespace welmora
