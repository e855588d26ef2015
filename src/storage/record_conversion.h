#pragma once

#include "box_record.h"
#include "calc_record.h"
#include "core/record_values.h"

namespace welmora {

// Stored calculations and drafts become the plain record values of the screens and the command line field by field, and back.
RecordValues toRecordValues(const BoxRecord& record);
CalcRecord toCalcRecord(const RecordValues& values);

} // namespace welmora
