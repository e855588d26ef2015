#pragma once

#include "core/records/record_values.h"
#include "sql_row.h"

namespace welmora {

// The row mapping of calc_records and draft_records: one column per field of RecordValues, in table
// order. Lengths are centimetres; see CalcRecord for what each holds.

// Row rules: the required texts and created_at must be present with their type; REAL columns may come
// back as integers; continuous_crease is true exactly when it is the integer 1; the nullable texts may
// be absent or NULL. A row that breaks a rule throws RecordFormatError.
void readRecordRow(const SqlRow& row, RecordValues& into);
// All 26 columns in table order; continuous_crease as 1 or 0; absent texts as NULL.
SqlRow recordRow(const RecordValues& record);

} // namespace welmora
