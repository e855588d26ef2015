#pragma once

#include "draft_record.h"
#include "record_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace welmora {

class AppDatabase;

// Drafts: what the calculator keeps instead of a record while saving to the history is off.
class DraftRecordStore
{
public:
    static constexpr std::int64_t kListLimit = 300;

    DraftRecordStore();
    explicit DraftRecordStore(AppDatabase& database);

    // The newest kListLimit drafts, newest first.
    std::vector<DraftRecord> list() const;
    void insert(const DraftRecord& record) const;
    void updateById(const std::string& id, const SqlRow& values) const;
    void deleteByIds(const std::vector<std::string>& ids) const;
    void deleteAll() const;

    // The newest kListLimit drafts that can be read, and the rows among them that cannot.
    RecordListing<DraftRecord> listing() const;
    // As CalcRecordStore: rows exactly as stored, deletion by rowid, putting rows back.
    std::vector<SqlRow> storedRows(const std::vector<std::string>& ids) const;
    std::vector<SqlRow> storedRowsByRowid(const std::vector<std::int64_t>& rowids) const;
    void deleteRows(const std::vector<std::int64_t>& rowids) const;
    void restoreRows(const std::vector<SqlRow>& rows) const;

private:
    RecordTable m_table;
};

} // namespace welmora
