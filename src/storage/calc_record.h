#pragma once

#include "record_row.h"

#include <vector>

namespace welmora {

// One saved calculation (a row of calc_records).
// id: created_at in decimal, "-", a random integer 0 … 4294967295. createdAt: milliseconds since the
// epoch. topTab: "纸板公式" or "纸箱公式". boxType: the style's title. connection: 1.0 with continuous
// crease, else 0.0. totalWidthLimit: 0 when the field was empty. payloadJson: the calculation's inputs as
// a JSON object text (readers accept it missing, empty or not an object). uploadedImagePath: the first
// attached image, "" when no attachment is an image.
struct CalcRecord : RecordValues
{
    static CalcRecord fromMap(const SqlRow& row)
    {
        CalcRecord record;
        readRecordRow(row, record);
        return record;
    }
    SqlRow toMap() const { return recordRow(*this); }
    bool operator==(const CalcRecord&) const = default;
};

// The records of a list saved at once (one creation time), in the order CalcRecordStore::insertAll is
// given them: last first, so that the history, newest first, lists the list's first row on top.
inline std::vector<CalcRecord> calcRecordsInListOrder(const std::vector<RecordValues>& values)
{
    std::vector<CalcRecord> records;
    records.reserve(values.size());
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        CalcRecord record;
        static_cast<RecordValues&>(record) = *it;
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace welmora
