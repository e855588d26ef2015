#include "schema_migrator.h"

#include "calc_record_search.h"
#include "database_schema.h"
#include "grade_library_store.h"
#include "order_number_store.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace welmora {

namespace {

using Listing = std::set<std::string>;

int readUserVersion(SQLite::Database& db)
{
    return db.execAndGet("PRAGMA user_version").getInt();
}

// The column names of calc_records; empty when the table does not exist.
Listing takeListing(SQLite::Database& db)
{
    Listing names;
    SQLite::Statement query(db, "PRAGMA table_info(calc_records)");
    while (query.executeStep())
        names.insert(query.getColumn("name").getString());
    return names;
}

bool tableExists(SQLite::Database& db, std::string_view table)
{
    SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type='table' AND name=?");
    query.bind(1, std::string(table));
    return query.executeStep();
}

void exec(SQLite::Database& db, const std::string& sql)
{
    db.exec(sql);
}

void createCalcRecords(SQLite::Database& db)
{
    exec(db, db_schema::calcRecords().createSql());
    for (const auto& index : db_schema::calcRecordIndexes())
        exec(db, index.createSql());
}

void createDraftRecords(SQLite::Database& db)
{
    exec(db, db_schema::draftRecords().createSql());
    exec(db, db_schema::draftRecordIndex().createSql());
}

void createOrderRecords(SQLite::Database& db)
{
    exec(db, db_schema::orderRecords().createSql());
    exec(db, db_schema::orderRecordIndex().createSql());
}

void createAll(SQLite::Database& db)
{
    createCalcRecords(db);
    createDraftRecords(db);
    createOrderRecords(db);
}

void addUploadedImagePath(SQLite::Database& db)
{
    exec(db, "ALTER TABLE calc_records ADD COLUMN uploaded_image_path TEXT");
}
void addNote(SQLite::Database& db)
{
    exec(db, "ALTER TABLE calc_records ADD COLUMN note TEXT");
}
void addOrderSizeText(SQLite::Database& db)
{
    exec(db, "ALTER TABLE calc_records ADD COLUMN order_size_text TEXT");
}

// Removes the is_draft column of versions 4 and older by copying calc_records into a fresh table in
// canonical column order. Rows flagged as drafts move to draft_records instead of being lost; a draft
// whose id draft_records already holds keeps the newer draft_records row. Always runs inside a
// transaction: a rebuild cut off between dropping and renaming would otherwise lose the table.
void rebuildCalcRecords(SQLite::Database& db)
{
    const auto& calc = db_schema::calcRecords();
    const std::string columns = calc.columnList();
    exec(db, "DROP TABLE IF EXISTS calc_records_backup");
    exec(db, calc.createSql(db_schema::kCalcRecordsBackup));
    exec(db, "INSERT INTO calc_records_backup (" + columns + ") SELECT " + columns +
                 " FROM calc_records WHERE is_draft = 0");
    if (!tableExists(db, db_schema::kDraftRecords))
        createDraftRecords(db);
    exec(db, "INSERT OR IGNORE INTO draft_records (" + columns + ") SELECT " + columns +
                 " FROM calc_records WHERE is_draft IS NOT 0");
    exec(db, "DROP TABLE calc_records");
    exec(db, "ALTER TABLE calc_records_backup RENAME TO calc_records");
    for (const auto& index : db_schema::calcRecordIndexes())
        exec(db, index.createSql());
}

void upgrade(SQLite::Database& db, int fromVersion)
{
    if (fromVersion < 2) {
        // Both columns are judged on the listing taken before either was added.
        const Listing listing = takeListing(db);
        if (!listing.contains("uploaded_image_path"))
            addUploadedImagePath(db);
        if (!listing.contains("note"))
            addNote(db);
    }
    if (fromVersion < 3) {
        if (!takeListing(db).contains("order_size_text"))
            addOrderSizeText(db);
    }
    if (fromVersion < 4) {
        if (!takeListing(db).contains("is_draft"))
            exec(db, "ALTER TABLE calc_records ADD COLUMN is_draft INTEGER NOT NULL DEFAULT 0");
    }
    if (fromVersion < 5) {
        if (takeListing(db).contains("is_draft"))
            rebuildCalcRecords(db);
        if (!tableExists(db, db_schema::kDraftRecords))
            createDraftRecords(db);
    }
    if (fromVersion < 6) {
        if (!tableExists(db, db_schema::kOrderRecords))
            createOrderRecords(db);
    }
}

// What the open-time repair has to do, judged on one listing.
struct RepairPlan
{
    bool createCalc = false;
    bool addUploadedImagePath = false;
    bool addOrderSizeText = false;
    bool addNote = false;
    bool rebuild = false;
    bool createDrafts = false;
    bool createOrders = false;

    bool any() const
    {
        return createCalc || addUploadedImagePath || addOrderSizeText || addNote || rebuild || createDrafts ||
               createOrders;
    }
};

RepairPlan planRepair(SQLite::Database& db)
{
    const Listing listing = takeListing(db);
    RepairPlan plan;
    // A file whose calc_records was removed by hand gets an empty table again instead of failing every
    // open on the first ALTER TABLE.
    plan.createCalc = listing.empty();
    if (!plan.createCalc) {
        plan.addUploadedImagePath = !listing.contains("uploaded_image_path");
        plan.addOrderSizeText = !listing.contains("order_size_text");
        plan.addNote = !listing.contains("note");
        plan.rebuild = listing.contains("is_draft");
    }
    plan.createDrafts = !tableExists(db, db_schema::kDraftRecords);
    plan.createOrders = !tableExists(db, db_schema::kOrderRecords);
    return plan;
}

bool versionStepNeeded(int version)
{
    return version >= 0 && version < db_schema::kVersion;
}

// The tables of this program, including the one a rebuild leaves behind when cut off, the history's
// search index, the order numbers, the grade library and the customers.
bool isOwnTable(const std::string& name)
{
    return name == db_schema::kCalcRecords || name == db_schema::kDraftRecords ||
           name == db_schema::kOrderRecords || name == db_schema::kCalcRecordsBackup ||
           name == CalcRecordSearch::kTable || name == CalcRecordSearch::kOldTable ||
           name.rfind(std::string(CalcRecordSearch::kTable) + "_", 0) == 0 ||
           name == CalcRecordSearch::kTotalsTable || name == OrderNumberStore::kTable ||
           name == GradeLibraryStore::kPaperTable || name == GradeLibraryStore::kFluteTable ||
           name == GradeLibraryStore::kGradeTable || name == GradeLibraryStore::kLayerTable ||
           name == "customers" || name == "customer_record_links" || name == "customer_products";
}

// SQLite's quick check of the whole file; a damaged file is refused before anything is written to it.
void checkIntact(SQLite::Database& db)
{
    if (SchemaMigrator::damage(db))
        throw SQLite::Exception(std::string(SchemaMigrator::kDamagedMessage), SQLITE_CORRUPT);
}

} // namespace

class SchemaMigrator::SchemaRefusal : public SQLite::Exception
{
public:
    explicit SchemaRefusal(const std::string& reason) : SQLite::Exception(reason, SQLITE_MISMATCH) {}
};

std::optional<std::string> SchemaMigrator::foreignReason(SQLite::Database& db, bool knownVersionsOnly)
{
    const int version = readUserVersion(db);
    if (knownVersionsOnly && (version < 0 || version > db_schema::kVersion))
        return "数据库版本 " + std::to_string(version) + " 不是本程序能读取的版本（最高 " +
               std::to_string(db_schema::kVersion) + "）";
    std::vector<std::string> foreign;
    SQLite::Statement tables(db,
                             "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                             "ORDER BY name");
    while (tables.executeStep()) {
        const std::string name = tables.getColumn(0).getString();
        if (!isOwnTable(name))
            foreign.push_back(name);
    }
    if (foreign.empty() || tableExists(db, db_schema::kCalcRecords))
        return std::nullopt;
    std::string names;
    for (const std::string& name : foreign)
        names += (names.empty() ? "" : "、") + name;
    return "不是本程序的数据库（含其他表 " + names + "，没有 calc_records 表）";
}

std::optional<std::string> SchemaMigrator::damage(SQLite::Database& db)
{
    SQLite::Statement check(db, "PRAGMA quick_check(1)");
    if (!check.executeStep())
        return std::string("quick_check gave no answer");
    std::string answer = check.getColumn(0).getString();
    if (answer == "ok")
        return std::nullopt;
    return answer;
}

void SchemaMigrator::migrate(SQLite::Database& db)
{
    if (const auto reason = foreignReason(db, false))
        throw SchemaRefusal(*reason);
    // Every open that may write checks the file first, not only the ones with a step due: a damaged file
    // that is written to loses more (SQLite may overwrite pages that two tables both claim).
    if (!sqlite3_db_readonly(db.getHandle(), "main"))
        checkIntact(db);
    const auto needsWork = [&db] { return versionStepNeeded(readUserVersion(db)) || planRepair(db).any(); };
    if (!needsWork())
        return;
    // One transaction for both steps: a repair that fails after the version step would otherwise leave
    // a new version number on a file whose schema was never finished.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::EXCLUSIVE);
    // Another process may have done the same work while this one waited for the lock.
    if (!needsWork())
        return;
    runVersionStep(db);
    runRepair(db);
    transaction.commit();
}

void SchemaMigrator::runVersionStep(SQLite::Database& db)
{
    const int version = readUserVersion(db);
    if (!versionStepNeeded(version))
        return;
    if (version == 0)
        createAll(db);
    else
        upgrade(db, version);
    exec(db, "PRAGMA user_version = " + std::to_string(db_schema::kVersion));
}

void SchemaMigrator::runRepair(SQLite::Database& db)
{
    // Runs inside migrate()'s transaction, so a repair cut off half-way leaves the file as it was.
    const RepairPlan plan = planRepair(db);
    if (!plan.any())
        return;
    if (plan.createCalc)
        createCalcRecords(db);
    if (plan.addUploadedImagePath)
        addUploadedImagePath(db);
    if (plan.addOrderSizeText)
        addOrderSizeText(db);
    if (plan.addNote)
        addNote(db);
    if (plan.rebuild)
        rebuildCalcRecords(db);
    if (plan.createDrafts && !tableExists(db, db_schema::kDraftRecords))
        createDraftRecords(db);
    if (plan.createOrders)
        createOrderRecords(db);
}

} // namespace welmora
