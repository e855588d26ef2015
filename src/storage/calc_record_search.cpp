#include "calc_record_search.h"

#include "app_database.h"
#include "core/records/record_search.h"
#include "record_table.h"
#include "storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace welmora {

namespace {

// Every object of the index, and those of earlier releases that a rebuild removes.
constexpr const char* kIdIndex = "idx_calc_record_index_id";
constexpr const char* kCreatedAtIndex = "idx_calc_record_index_created_at";
constexpr const char* kUndatedIndex = "idx_calc_record_index_undated";
constexpr const char* kInsertTrigger = "calc_record_index_after_insert";
constexpr const char* kUpdateTrigger = "calc_record_index_after_update";
constexpr const char* kDeleteTrigger = "calc_record_index_after_delete";
constexpr const char* kIndexInsertTrigger = "calc_record_index_follow_insert";
constexpr const char* kIndexDeleteTrigger = "calc_record_index_follow_delete";
constexpr const char* kOldTriggers[] = {"calc_record_search_after_insert", "calc_record_search_after_update",
                                        "calc_record_search_after_delete"};

// The kept totals' quarter hours, and the rows that are no quarter hour.
constexpr std::int64_t kBucketMs = 900000;
constexpr std::int64_t kAllBucket = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kUndatedBucket = std::numeric_limits<std::int64_t>::min();

// One length of a row in a unit, as the list writes it: with the unit's decimals, or with trailing zeros
// trimmed. `column` carries the row's prefix ("new." in a trigger, none over the table).
std::string lengthText(const std::string& column, double cmPerUnit, int decimals, bool trimmed)
{
    const std::string fixed =
        "printf('%." + std::to_string(decimals) + "f', " + column + " / " + std::to_string(cmPerUnit) + ")";
    return trimmed ? "rtrim(rtrim(" + fixed + ", '0'), '.')" : fixed;
}

std::string sizeText(const std::string& prefix, double cmPerUnit, int decimals, bool trimmed)
{
    std::string text;
    for (const char* column : {"length", "width", "height"}) {
        if (!text.empty())
            text += " || '*' || ";
        text += lengthText(prefix + column, cmPerUnit, decimals, trimmed);
    }
    return text;
}

// The search text of a row, built by SQLite alone.
std::string searchTextSql(const std::string& prefix)
{
    const auto field = [&](const char* column) { return "coalesce(" + prefix + column + ", '')"; };
    std::string sql = "lower(" + field("customer") + " || char(10) || " + field("box_type") +
                      " || char(10) || " + field("material") + " || char(10) || " + field("note");
    const struct
    {
        double cmPerUnit;
        int decimals;
        const char* label;
    } units[] = {{1.0, 1, "cm"}, {100.0, 3, "m"}, {2.54, 2, "inch"}};
    for (const auto& unit : units) {
        sql += " || char(10) || " + sizeText(prefix, unit.cmPerUnit, unit.decimals, false) + " || '" +
               unit.label + "' || char(10) || " + sizeText(prefix, unit.cmPerUnit, unit.decimals, true);
    }
    return sql + ")";
}

std::string searchRowSql(const std::string& prefix)
{
    return prefix + "rowid, " + prefix + "id, " + prefix + "created_at, " + searchTextSql(prefix) + ", " +
           prefix + "total";
}

} // namespace

// What one total adds to the kept sums, in fen: a finite total rounded to the fen as the list shows it
// (formatMoney: the decimal the user reads, half up, so 1.005 counts 101 fen where its binary value lies
// below the tie), a text read as its number, as SUM reads it; nothing for one that is not finite or
// missing. The total × 100 is written with 15 significant digits before it is rounded, which gives the
// shown decimal back for every amount of up to 13 digits.
std::string calcRecordFenSql(const std::string& total)
{
    return "(CASE WHEN abs(" + total + ") < 9e999 THEN round(CAST(printf('%.15g', " + total +
           " * 100) AS REAL)) ELSE 0.0 END)";
}

namespace {

std::string fenSql(const std::string& total)
{
    return calcRecordFenSql(total);
}

std::string skippedSql(const std::string& total)
{
    return "(CASE WHEN typeof(" + total + ") = 'real' AND abs(" + total + ") >= 9e999 THEN 1 ELSE 0 END)";
}

// The quarter hour of a created_at, rounded down; a created_at that is no number has none.
std::string bucketSql(const std::string& at)
{
    const std::string ms = std::to_string(kBucketMs);
    return "(CASE WHEN typeof(" + at + ") IN ('integer', 'real') THEN CAST(" + at + " / " + ms +
           " AS INTEGER) - (" + at + " < 0 AND CAST(" + at + " / " + ms + " AS INTEGER) * " + ms +
           " != " + at + ") ELSE " + std::to_string(kUndatedBucket) + " END)";
}

// Adds one row's total (sign 1) or takes it away (sign -1) in its quarter hour and in the row of all.
std::string totalsChangeSql(const std::string& prefix, int sign)
{
    const std::string s = sign > 0 ? "" : "-";
    const std::string values =
        s + fenSql(prefix + "total") + ", " + s + skippedSql(prefix + "total") + ", " + std::to_string(sign);
    const std::string upsert = " ON CONFLICT(bucket) DO UPDATE SET fen = fen + excluded.fen, skipped = "
                               "skipped + excluded.skipped, count = count + excluded.count;";
    return std::string("INSERT INTO ") + CalcRecordSearch::kTotalsTable +
           " (bucket, fen, skipped, count) VALUES (" + bucketSql(prefix + "created_at") + ", " + values +
           ")" + upsert + " INSERT INTO " + CalcRecordSearch::kTotalsTable +
           " (bucket, fen, skipped, count) VALUES (" + std::to_string(kAllBucket) + ", " + values + ")" +
           upsert;
}

// An FTS5 phrase holding the text as it is.
std::string phrase(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

struct Match
{
    std::int64_t createdAt;
    std::int64_t rowid;
};

// The history's order: created_at then rowid, descending; a created_at that is not an integer first.
void sortNewestFirst(std::vector<Match>& matches)
{
    std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        return a.createdAt != b.createdAt ? a.createdAt > b.createdAt : a.rowid > b.rowid;
    });
}

std::int64_t sortKey(const SQLite::Column& createdAt)
{
    return createdAt.getType() == SQLite::INTEGER ? createdAt.getInt64()
                                                  : std::numeric_limits<std::int64_t>::max();
}

// A statement's text and the values it binds, in order.
struct Sql
{
    std::string text;
    std::vector<std::string> texts;
    std::vector<std::int64_t> numbers; // bound after the texts

    void bindTo(SQLite::Statement& statement, int& index) const
    {
        for (const auto& t : texts)
            statement.bind(index++, t);
        for (std::int64_t n : numbers)
            statement.bind(index++, static_cast<int64_t>(n));
    }
};

} // namespace

CalcRecordSearch::CalcRecordSearch(AppDatabase& database) : m_database(database) {}

bool CalcRecordSearch::isComplete(SQLite::Database& db) const
{
    const char* const names[] = {
        kTable,         kFtsTable,           kShortTable,        kShortLogTable, kTotalsTable,
        kIdIndex,       kCreatedAtIndex,     kUndatedIndex,      kInsertTrigger, kUpdateTrigger,
        kDeleteTrigger, kIndexInsertTrigger, kIndexDeleteTrigger};
    std::string sql = "SELECT count(*) FROM sqlite_master WHERE name IN (";
    for (std::size_t i = 0; i < std::size(names); ++i)
        sql += i ? ", ?" : "?";
    SQLite::Statement statement(db, sql + ")");
    int index = 1;
    for (const char* name : names)
        statement.bind(index++, name);
    statement.executeStep();
    if (statement.getColumn(0).getInt() != static_cast<int>(std::size(names)))
        return false;
    // Rows written while the triggers were missing (a copy from another file) show as a difference in
    // the counts.
    SQLite::Statement counts(
        db, std::string("SELECT (SELECT count(*) FROM calc_records) = (SELECT count(*) FROM ") + kTable +
                ") AND (SELECT count(*) FROM calc_records) = coalesce((SELECT count FROM " + kTotalsTable +
                " WHERE bucket = " + std::to_string(kAllBucket) + "), 0)");
    counts.executeStep();
    return counts.getColumn(0).getInt() == 1;
}

bool CalcRecordSearch::isBuilt() const
{
    auto& db = m_database.db();
    return runStatement("检查搜索索引", [&] { return isComplete(db); });
}

void CalcRecordSearch::rebuild(SQLite::Database& db, const std::function<void(double)>& progress) const
{
    const auto report = [&](double fraction) {
        if (progress)
            progress(fraction);
    };
    report(0.0);
    SQLite::Transaction transaction(db);
    for (const char* trigger : kOldTriggers)
        db.exec(std::string("DROP TRIGGER IF EXISTS ") + trigger);
    for (const char* trigger :
         {kInsertTrigger, kUpdateTrigger, kDeleteTrigger, kIndexInsertTrigger, kIndexDeleteTrigger})
        db.exec(std::string("DROP TRIGGER IF EXISTS ") + trigger);
    for (const char* table : {kFtsTable, kShortTable, kShortLogTable, kTotalsTable, kTable, kOldTable})
        db.exec(std::string("DROP TABLE IF EXISTS ") + table);

    // No constraint that a record could break: a trigger that failed would fail the record's own write.
    db.exec(std::string("CREATE TABLE ") + kTable +
            " (record_rowid INTEGER PRIMARY KEY, id, created_at, search_text, total)");
    db.exec(std::string("INSERT INTO ") + kTable +
            " (record_rowid, id, created_at, search_text, total) SELECT " + searchRowSql("") +
            " FROM calc_records");
    report(0.15);
    db.exec(std::string("CREATE INDEX ") + kIdIndex + " ON " + kTable + "(id)");
    db.exec(std::string("CREATE INDEX ") + kCreatedAtIndex + " ON " + kTable + "(created_at)");
    db.exec(std::string("CREATE INDEX ") + kUndatedIndex + " ON " + kTable +
            "(record_rowid) WHERE typeof(created_at) != 'integer'");
    report(0.25);
    db.exec(std::string("CREATE VIRTUAL TABLE ") + kFtsTable + " USING fts5(search_text, content='" + kTable +
            "', content_rowid='record_rowid', tokenize='trigram case_sensitive 1')");
    db.exec(std::string("INSERT INTO ") + kFtsTable + "(" + kFtsTable + ") VALUES ('rebuild')");
    report(0.6);
    db.exec(std::string("CREATE VIRTUAL TABLE ") + kShortTable +
            " USING fts5(words, content='', tokenize='ascii')");
    db.exec(std::string("CREATE TABLE ") + kShortLogTable +
            " (seq INTEGER PRIMARY KEY, record_rowid INTEGER NOT NULL, added INTEGER NOT NULL, search_text)");
    {
        SQLite::Statement count(db, std::string("SELECT count(*) FROM ") + kTable);
        count.executeStep();
        const double rows = std::max<double>(1.0, static_cast<double>(count.getColumn(0).getInt64()));
        SQLite::Statement read(db, std::string("SELECT record_rowid, search_text FROM ") + kTable);
        SQLite::Statement write(db,
                                std::string("INSERT INTO ") + kShortTable + " (rowid, words) VALUES (?, ?)");
        std::int64_t done = 0;
        while (read.executeStep()) {
            const std::string words = searchShortWords(read.getColumn(1).getString());
            if (!words.empty()) {
                write.bind(1, static_cast<int64_t>(read.getColumn(0).getInt64()));
                write.bind(2, words);
                write.exec();
                write.reset();
            }
            if (++done % 20000 == 0)
                report(0.6 + 0.3 * static_cast<double>(done) / rows);
        }
    }
    db.exec(
        std::string("CREATE TABLE ") + kTotalsTable +
        " (bucket INTEGER PRIMARY KEY, fen REAL NOT NULL, skipped INTEGER NOT NULL, count INTEGER NOT NULL)");
    db.exec(std::string("INSERT INTO ") + kTotalsTable + " (bucket, fen, skipped, count) SELECT " +
            bucketSql("created_at") + " AS b, total(" + fenSql("total") + "), total(" + skippedSql("total") +
            "), count(*) FROM calc_records GROUP BY b");
    db.exec(std::string("INSERT INTO ") + kTotalsTable + " (bucket, fen, skipped, count) SELECT " +
            std::to_string(kAllBucket) + ", total(" + fenSql("total") + "), total(" + skippedSql("total") +
            "), count(*) FROM calc_records");
    report(0.95);

    // INSERT OR REPLACE into calc_records removes the old row without its delete trigger, so the insert
    // trigger first drops any entry under the same id or rowid.
    const std::string insertRow = std::string("INSERT INTO ") + kTable +
                                  " (record_rowid, id, created_at, search_text, total) VALUES (" +
                                  searchRowSql("new.") + ");";
    db.exec(std::string("CREATE TRIGGER ") + kInsertTrigger +
            " AFTER INSERT ON calc_records BEGIN DELETE FROM " + kTable +
            " WHERE record_rowid = new.rowid OR id = new.id; " + insertRow + " END");
    db.exec(std::string("CREATE TRIGGER ") + kUpdateTrigger +
            " AFTER UPDATE ON calc_records BEGIN DELETE FROM " + kTable +
            " WHERE record_rowid = old.rowid OR record_rowid = new.rowid OR id = new.id; " + insertRow +
            " END");
    db.exec(std::string("CREATE TRIGGER ") + kDeleteTrigger +
            " AFTER DELETE ON calc_records BEGIN DELETE FROM " + kTable +
            " WHERE record_rowid = old.rowid; END");
    // The indexes follow the index table's own rows: its rows are only ever inserted and deleted.
    db.exec(std::string("CREATE TRIGGER ") + kIndexInsertTrigger + " AFTER INSERT ON " + kTable +
            " BEGIN INSERT INTO " + kFtsTable +
            " (rowid, search_text) VALUES (new.record_rowid, new.search_text); " + "INSERT INTO " +
            kShortLogTable + " (record_rowid, added, search_text) VALUES (new.record_rowid, 1, " +
            "new.search_text); " + totalsChangeSql("new.", 1) + " END");
    db.exec(std::string("CREATE TRIGGER ") + kIndexDeleteTrigger + " AFTER DELETE ON " + kTable +
            " BEGIN INSERT INTO " + kFtsTable + " (" + kFtsTable +
            ", rowid, search_text) VALUES ('delete', old.record_rowid, old.search_text); " + "INSERT INTO " +
            kShortLogTable +
            " (record_rowid, added, search_text) VALUES (old.record_rowid, 0, old.search_text); " +
            totalsChangeSql("old.", -1) + " END");
    transaction.commit();
    report(1.0);
}

void CalcRecordSearch::ensure(const std::function<void(double)>& progress) const
{
    if (m_database.searchIndexReady())
        return;
    auto& db = m_database.db();
    runStatement("建立搜索索引", [&] {
        if (!isComplete(db))
            rebuild(db, progress);
    });
    m_database.markSearchIndexReady();
}

bool CalcRecordSearch::applyShortLog(SQLite::Database& db) const
{
    SQLite::Statement pending(db, std::string("SELECT EXISTS (SELECT 1 FROM ") + kShortLogTable + ")");
    pending.executeStep();
    if (pending.getColumn(0).getInt() == 0)
        return true;
    try {
        SQLite::Transaction transaction(db);
        SQLite::Statement read(db, std::string("SELECT seq, record_rowid, added, search_text FROM ") +
                                       kShortLogTable + " ORDER BY seq");
        SQLite::Statement add(db,
                              std::string("INSERT INTO ") + kShortTable + " (rowid, words) VALUES (?, ?)");
        SQLite::Statement remove(db, std::string("INSERT INTO ") + kShortTable + " (" + kShortTable +
                                         ", rowid, words) VALUES ('delete', ?, ?)");
        std::int64_t last = 0;
        while (read.executeStep()) {
            last = read.getColumn(0).getInt64();
            const std::string words = searchShortWords(read.getColumn(3).getString());
            if (words.empty())
                continue;
            SQLite::Statement& statement = read.getColumn(2).getInt() ? add : remove;
            statement.bind(1, static_cast<int64_t>(read.getColumn(1).getInt64()));
            statement.bind(2, words);
            statement.exec();
            statement.reset();
        }
        SQLite::Statement clear(db, std::string("DELETE FROM ") + kShortLogTable + " WHERE seq <= ?");
        clear.bind(1, static_cast<int64_t>(last));
        clear.exec();
        transaction.commit();
        return true;
    } catch (const SQLite::Exception& e) {
        // Another program holds the file, or it is read-only: this search reads without the short words.
        const int code = e.getErrorCode() & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_READONLY)
            return false;
        throw;
    }
}

CalcRecordSearchPage CalcRecordSearch::findPage(const CalcRecordQuery& query, std::int64_t offset,
                                                std::int64_t limit) const
{
    auto& db = m_database.db();
    return runStatement("搜索记录", [&] {
        offset = std::max<std::int64_t>(0, offset);
        limit = std::max<std::int64_t>(0, limit);
        // The words the indexes find: three characters or more through the trigrams, one or two with a
        // character beyond ASCII through the short words. Every word is also tested on the search text
        // itself, so that the result is the text's whatever the indexes hold.
        std::vector<std::string> phrases;
        std::vector<std::string> shortWords;
        for (const auto& term : query.terms) {
            if (codePointCount(term) >= 3)
                phrases.push_back(phrase(term));
            else if (const std::string word = searchShortWord(term); !word.empty())
                shortWords.push_back(phrase(word));
        }
        if (!shortWords.empty() && !applyShortLog(db))
            shortWords.clear();

        std::string candidates;
        std::vector<std::string> candidateTexts;
        const auto join = [](const std::vector<std::string>& parts) {
            std::string text;
            for (const auto& p : parts)
                text += (text.empty() ? "" : " ") + p;
            return text;
        };
        if (!phrases.empty()) {
            candidates = std::string("SELECT rowid FROM ") + kFtsTable + " WHERE " + kFtsTable + " MATCH ?";
            candidateTexts.push_back(join(phrases));
        }
        if (!shortWords.empty()) {
            candidates += std::string(candidates.empty() ? "" : " INTERSECT ") + "SELECT rowid FROM " +
                          kShortTable + " WHERE " + kShortTable + " MATCH ?";
            candidateTexts.push_back(join(shortWords));
        }

        Sql filter;
        for (const auto& term : query.terms) {
            filter.text += " AND instr(search_text, ?) > 0";
            filter.texts.push_back(term);
        }
        if (query.fromCreatedAt) {
            filter.text += " AND created_at >= ?";
            filter.numbers.push_back(*query.fromCreatedAt);
        }
        if (query.toCreatedAt) {
            filter.text += " AND created_at < ?";
            filter.numbers.push_back(*query.toCreatedAt);
        }

        CalcRecordSearchPage page;
        std::int64_t candidateCount = -1;
        if (!candidates.empty()) {
            SQLite::Statement count(db, "SELECT count(*) FROM (" + candidates + ")");
            int index = 1;
            for (const auto& t : candidateTexts)
                count.bind(index++, t);
            count.executeStep();
            candidateCount = count.getColumn(0).getInt64();
        }

        if (candidateCount >= 0 && candidateCount <= kSortLimit) {
            // Few matches: read them with their created_at and sort them here.
            SQLite::Statement read(db, std::string("SELECT record_rowid, created_at FROM ") + kTable +
                                           " WHERE record_rowid IN (" + candidates + ")" + filter.text);
            int index = 1;
            for (const auto& t : candidateTexts)
                read.bind(index++, t);
            filter.bindTo(read, index);
            std::vector<Match> matches;
            while (read.executeStep())
                matches.push_back({sortKey(read.getColumn(1)), read.getColumn(0).getInt64()});
            sortNewestFirst(matches);
            page.total = static_cast<std::int64_t>(matches.size());
            const auto first = std::min<std::size_t>(matches.size(), static_cast<std::size_t>(offset));
            const auto last = std::min<std::size_t>(matches.size(), first + static_cast<std::size_t>(limit));
            for (std::size_t i = first; i < last; ++i)
                page.rowids.push_back(matches[i].rowid);
            return page;
        }

        // Many matches, or words no index holds: walk the records newest first and test each, until the
        // page is full. The rows whose created_at is not an integer come first, as in the sort above.
        std::vector<Match> undated;
        {
            SQLite::Statement read(db, std::string("SELECT record_rowid FROM ") + kTable + " INDEXED BY " +
                                           kUndatedIndex + " WHERE typeof(created_at) != 'integer'" +
                                           filter.text + " ORDER BY record_rowid DESC");
            int index = 1;
            filter.bindTo(read, index);
            while (read.executeStep())
                undated.push_back({0, read.getColumn(0).getInt64()});
        }
        std::int64_t skip = offset;
        for (const Match& m : undated) {
            if (skip > 0) {
                --skip;
                continue;
            }
            if (static_cast<std::int64_t>(page.rowids.size()) < limit)
                page.rowids.push_back(m.rowid);
        }
        const std::int64_t wanted = limit - static_cast<std::int64_t>(page.rowids.size());
        if (wanted > 0) {
            SQLite::Statement read(db, std::string("SELECT record_rowid FROM ") + kTable + " INDEXED BY " +
                                           kCreatedAtIndex + " WHERE typeof(created_at) = 'integer'" +
                                           filter.text +
                                           " ORDER BY created_at DESC, record_rowid DESC LIMIT ? OFFSET ?");
            int index = 1;
            filter.bindTo(read, index);
            read.bind(index++, static_cast<int64_t>(wanted));
            read.bind(index++, static_cast<int64_t>(skip));
            while (read.executeStep())
                page.rowids.push_back(read.getColumn(0).getInt64());
        }

        // The count: the index's own when every word is an indexed one and no bounds apply; otherwise the
        // candidates (or, without any, every record) tested one by one.
        const bool exactCandidates = candidateCount >= 0 && !query.fromCreatedAt && !query.toCreatedAt &&
                                     phrases.size() + shortWords.size() == query.terms.size();
        // With bounds and every word an indexed one: the candidates that are among the range's rows,
        // both sets read from their indexes, no search text read.
        const bool indexedBounded = candidateCount >= 0 && (query.fromCreatedAt || query.toCreatedAt) &&
                                    phrases.size() + shortWords.size() == query.terms.size();
        if (exactCandidates) {
            page.total = candidateCount;
        } else if (indexedBounded) {
            Sql bounds;
            if (query.fromCreatedAt) {
                bounds.text += " AND created_at >= ?";
                bounds.numbers.push_back(*query.fromCreatedAt);
            }
            if (query.toCreatedAt) {
                bounds.text += " AND created_at < ?";
                bounds.numbers.push_back(*query.toCreatedAt);
            }
            // Both lists read here and counted against each other: SQLite would look every rowid of the
            // range up in the full-text index instead.
            std::vector<std::int64_t> inRange;
            {
                SQLite::Statement read(db, std::string("SELECT record_rowid FROM ") + kTable +
                                               " INDEXED BY " + kCreatedAtIndex + " WHERE 1" + bounds.text);
                int index = 1;
                bounds.bindTo(read, index);
                while (read.executeStep())
                    inRange.push_back(read.getColumn(0).getInt64());
            }
            std::sort(inRange.begin(), inRange.end());
            SQLite::Statement read(db, candidates);
            int index = 1;
            for (const auto& t : candidateTexts)
                read.bind(index++, t);
            std::int64_t total = 0;
            while (read.executeStep())
                total +=
                    std::binary_search(inRange.begin(), inRange.end(), read.getColumn(0).getInt64()) ? 1 : 0;
            page.total = total;
        } else {
            SQLite::Statement count(
                db, std::string("SELECT count(*) FROM ") + kTable + " WHERE 1" +
                        (candidates.empty() ? "" : " AND record_rowid IN (" + candidates + ")") +
                        filter.text);
            int index = 1;
            for (const auto& t : candidateTexts)
                count.bind(index++, t);
            filter.bindTo(count, index);
            count.executeStep();
            page.total = count.getColumn(0).getInt64();
        }
        return page;
    });
}

std::vector<std::int64_t> CalcRecordSearch::matchingRowids(const CalcRecordQuery& query) const
{
    return findPage(query, 0, std::numeric_limits<std::int64_t>::max()).rowids;
}

std::optional<CalcRecordTotal> CalcRecordSearch::keptTotal(std::optional<std::int64_t> fromCreatedAt,
                                                           std::optional<std::int64_t> toCreatedAt) const
{
    const bool all = !fromCreatedAt;
    if (!all && (!toCreatedAt || *fromCreatedAt % kBucketMs != 0 || *toCreatedAt % kBucketMs != 0))
        return std::nullopt;
    auto& db = m_database.db();
    return runStatement("统计金额", [&] {
        std::optional<CalcRecordTotal> total;
        SQLite::Statement read(db, all ? std::string("SELECT total(fen), total(skipped) FROM ") +
                                             kTotalsTable + " WHERE bucket = " + std::to_string(kAllBucket)
                                       : std::string("SELECT total(fen), total(skipped) FROM ") +
                                             kTotalsTable + " WHERE bucket >= ? AND bucket < ?");
        if (!all) {
            read.bind(1, static_cast<int64_t>(*fromCreatedAt / kBucketMs));
            read.bind(2, static_cast<int64_t>(*toCreatedAt / kBucketMs));
        }
        if (read.executeStep())
            total = CalcRecordTotal{read.getColumn(0).getDouble() / 100.0,
                                    static_cast<std::int64_t>(read.getColumn(1).getDouble())};
        return total;
    });
}

} // namespace welmora
