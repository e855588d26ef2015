#pragma once

#include "core/base/json.h"
#include "core/board/grade_quote.h"
#include "core/box/calculation.h"
#include "core/corrugator/deckle_fit.h"
#include "core/records/record_values.h"
#include "core/records/uploaded_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace welmora {

// What "计算" stores besides the calculation's results: the tab, the calculation as it was run, the
// texts of the tab that are not numbers of the calculation, the save switch and the attachments.
struct SavedRecordInputs
{
    int tab = kBoardTab;
    // The request the outcome was computed from: texts as typed, display unit, style, crease, limits.
    CalcRequest request;
    // The allowances as the tab holds them, in the display unit.
    double ear = 0;
    double edge = 0;
    std::string material;
    std::string note;
    std::string customer;
    bool saveToRecord = true;
    std::vector<UploadedFile> uploadedFiles;
    // The board grade and the stack the box was quoted with (none of either by default).
    GradeQuoteInputs gradeQuote;
    // The plant's widths and the price mode the calculation was quoted with; none for a record made
    // without them (it then keeps no fit and its net figures).
    std::optional<DeckleSettings> deckle;
    // The customer of the customer list the record is for ("" for a customer only typed as text).
    std::string customerId;
    // Where the record came from when it was not typed in the calculator: the file of a batch import
    // ("客户清单.csv"); "" for a calculation. Kept in the payload, never in the user's note.
    std::string importedFrom;
};

// The payload kept with a saved record: the inputs as typed (trimmed; the limits as they are), the
// allowances in the display unit, the switches, the order size and the attachments with a path, in
// this member order: topTab, boxType, length, width, height, quantity, unitPrice, material, customer,
// note, ear, edge, totalLengthLimit, totalWidthLimit, continuousCrease, saveToRecord, orderSizeText,
// uploadedFiles; then the grade and strength members of appendGradePayload (core/records/record_grade.h) when
// the calculation had a grade, a measured board or a stack; then, with plant settings, "deckleFit"
// (deckleQuotePayload of core/corrugator/deckle_quote.h: the best width or null); last "blanksPerBox"
// (2 for a box made in halves, whose area and total count both halves, else 1); after it, for a customer of
// the customer list, "customerId", and for a record made by an import, "importedFrom" (the file's name).
Json savedRecordPayload(const SavedRecordInputs& inputs, const CalcOutcome& outcome);

// The row "计算" stores for an accepted outcome, lengths in cm: id "<createdAt>-<random>", the tab's
// title, the style's title, the cm inputs and results, the width limit in cm (0 when it is not a
// number), customer and note only when not blank, the payload's text and the first attached image
// (by its type) with a path, "" when there is none. Priced by the charged width (quoteDeckle), the area,
// total and formula are the charged ones the calculator showed.
RecordValues buildSavedRecord(const SavedRecordInputs& inputs, const CalcOutcome& outcome,
                              std::int64_t createdAt, std::uint32_t random);

// Whether `next` saves again what `last` saved: the same inputs (the same payload: tab, style, sizes,
// quantity, price, material, customer, note, allowances, limits, switches, attachments, grade and widths)
// giving the same blank and total, in the same minute.
bool repeatsSavedRecord(const RecordValues& last, const RecordValues& next);

// A record of a box made in halves (不连做) saved before the figures counted both halves: no
// "blanksPerBox" in its payload. Its area and total are those of one half blank per box; they are
// kept as saved and shown with kOneHalfRecordNote.
bool recordCountsOneHalf(const RecordValues& record);

// The note as the user wrote it, trimmed: a note the batch import wrote before it kept the file in the
// payload ("批量导入：清单.csv" on one line, alone) is where the record came from, not a note, and reads "".
std::string recordUserNote(const std::optional<std::string>& note);
inline constexpr const char* kOneHalfRecordNote = "旧记录：面积和金额按单片计算（每箱 2 片）";

} // namespace welmora
