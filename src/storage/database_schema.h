#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace welmora {

enum class ColumnType
{
    Text,
    Integer,
    Real
};

struct ColumnDef
{
    std::string_view name;
    ColumnType type;
    bool notNull = false;
    bool primaryKey = false;
    std::string_view defaultValue; // SQL literal; empty for no default
};

// One table of the database file. The column order is part of the file format: the rebuild copies by
// it and the record maps write in it.
struct TableSchema
{
    std::string_view name;
    std::vector<ColumnDef> columns;

    const ColumnDef* column(std::string_view columnName) const;
    // "id, created_at, …" in table order.
    std::string columnList() const;
    std::string createSql() const;
    // The same columns under another table name (the rebuild's backup table).
    std::string createSql(std::string_view tableName) const;
};

struct IndexDef
{
    std::string_view name;
    std::string_view table;
    std::string_view columns;

    std::string createSql() const;
};

// The current schema (version 6) of the database file.
namespace db_schema {

inline constexpr int kVersion = 6;
inline constexpr std::string_view kCalcRecords = "calc_records";
inline constexpr std::string_view kDraftRecords = "draft_records";
inline constexpr std::string_view kOrderRecords = "order_records";
inline constexpr std::string_view kCalcRecordsBackup = "calc_records_backup";

const TableSchema& calcRecords();
const TableSchema& draftRecords();
const TableSchema& orderRecords();

const std::vector<IndexDef>& calcRecordIndexes();
const IndexDef& draftRecordIndex();
const IndexDef& orderRecordIndex();

} // namespace db_schema

} // namespace welmora
