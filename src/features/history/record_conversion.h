#pragma once

#include "core/record_values.h"
#include "storage/box_record.h"
#include "storage/calc_record.h"

namespace welmora {

// Stored calculations and drafts become the screens' plain record values field by field, and back.
RecordValues toRecordValues(const BoxRecord& record);
CalcRecord toCalcRecord(const RecordValues& values);

} // namespace welmora
