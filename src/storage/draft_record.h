#pragma once

#include "record_row.h"

namespace welmora {

// A calculation kept as a draft (a row of draft_records) because saving to the history was switched
// off. Same fields and meaning as CalcRecord.
struct DraftRecord : RecordValues
{
    static DraftRecord fromMap(const SqlRow& row)
    {
        DraftRecord record;
        readRecordRow(row, record);
        return record;
    }
    SqlRow toMap() const { return recordRow(*this); }
    bool operator==(const DraftRecord&) const = default;
};

} // namespace welmora
