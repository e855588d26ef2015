#pragma once

#include "core/base/json.h"
#include "core/board/grade_quote.h"
#include "core/documents/preview_detail_table.h"
#include "core/records/record_values.h"

#include <optional>
#include <string>
#include <vector>

namespace welmora {

// What a saved record keeps of its board grade and strength, and how the history, the CSV table and
// the order sheet show it. The grade is kept whole (name, every layer's paper with its grammage, price
// and ring crush, the flutes with their take-up and caliper, the figures) so that an old quote shows
// what it was made with after the library has changed. Records saved without a grade, and records from
// before grades, have none of these members and show as they always did.

// Adds the payload members of a quote: "grade" {name, materialShare, layers [{paper, grammage,
// pricePerTon, ringCrushN, flute}], flutes [{letter, takeUpFactor, caliperMm}], boardGsm, materialPerM2,
// boardPricePerM2, caliperMm, ect (N/m), boxWeightKg, orderWeightKg} when the quote has a grade, and
// "strength" {grossKg, stackHeightM, storageDays, k, ect, ectMeasured, caliperMm, caliperMeasured, bct,
// requiredBct (P = K × load), safetyFactor (BCT ÷ load), loadN (the load on the bottom box)} when it has
// a measured board or a stack; numbers that are none are null. A strength saved without loadN counted K
// twice in its factor: read back, its factor is BCT ÷ (P ÷ K) from its stored figures.
void appendGradePayload(Json& payload, const GradeQuote& quote);

// The quote a payload keeps, read back: members missing or of the wrong type count as none. The figures
// are the stored ones, never computed again.
GradeQuote gradeQuoteFromPayload(const Json& payload);
// The same from a record's payload text (none when it is missing or not a JSON object).
GradeQuote recordGradeQuote(const RecordValues& record);

// "K250/高强瓦楞120(C)/K250": the papers outside to inside, a flute layer with its letter.
std::string gradeLayersText(const BoardGrade& grade);

// The rows the record preview adds under its table: the grade with its layers, grammage, board price
// and weights, and the strength with BCT, the requirement and the safety factor. None without a grade
// or strength.
std::vector<PreviewDetailRow> gradeDetailRows(const GradeQuote& quote);

// The CSV columns after the table's own: 纸板材质, 材质构成, 纸板克重(g/㎡), 纸板价(元/㎡), 单箱重量(kg),
// 订单重量(kg), 抗压强度BCT(N), 堆码要求(N), 安全系数, present when any exported record has a grade or
// a stack; a record without them leaves its cells empty. A number cell also holds the number its text
// shows, for the spreadsheet file.
struct GradeCsvCell
{
    std::string text;
    bool isNumber = false;
    std::optional<double> number;
};
const std::vector<std::string>& gradeCsvHeader();
std::vector<GradeCsvCell> gradeCsvCells(const GradeQuote& quote);

// The order sheet's 材质 cell: the record's material and, when it was saved with a grade, the grade's
// layers so that the supplier reads what to make ("K=A 三层C K250/A175(C)/K250"). The grade's name
// stands in for a blank material, and the name is not repeated when the material already is it.
std::string orderMaterialText(const std::string& material, const GradeQuote& quote);

} // namespace welmora
