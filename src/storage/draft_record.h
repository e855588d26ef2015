#pragma once

#include "box_record.h"

namespace welmora {

// A calculation kept as a draft (a row of draft_records) because saving to the history was switched
// off. Same fields and meaning as CalcRecord.
struct DraftRecord : BoxRecord
{
    static DraftRecord fromMap(const SqlRow& row)
    {
        DraftRecord record;
        readFields(row, record);
        return record;
    }
    bool operator==(const DraftRecord&) const = default;
};

} // namespace welmora
