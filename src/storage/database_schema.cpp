#include "database_schema.h"

namespace welmora {

namespace {

std::string_view typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Text:
        return "TEXT";
    case ColumnType::Integer:
        return "INTEGER";
    case ColumnType::Real:
        return "REAL";
    }
    return "TEXT";
}

// Calculations and drafts share one column list; the two tables differ only by name.
std::vector<ColumnDef> boxRecordColumns()
{
    const auto text = ColumnType::Text;
    const auto real = ColumnType::Real;
    const auto integer = ColumnType::Integer;
    return {
        {"id", text, false, true, {}},
        {"created_at", integer, true, false, {}},
        {"top_tab", text, true, false, {}},
        {"box_type", text, true, false, {}},
        {"length", real, true, false, {}},
        {"width", real, true, false, {}},
        {"height", real, true, false, {}},
        {"quantity", real, true, false, {}},
        {"unit_price", real, true, false, {}},
        {"material", text, true, false, {}},
        {"ear", real, true, false, {}},
        {"edge", real, true, false, {}},
        {"connection", real, true, false, {}},
        {"total_width_limit", real, true, false, {}},
        {"continuous_crease", integer, true, false, {}},
        {"expand_size", real, true, false, {}},
        {"cut_size", real, true, false, {}},
        {"area", real, true, false, {}},
        {"total", real, true, false, {}},
        {"volume", real, true, false, {}},
        {"formula_text", text, true, false, {}},
        {"order_size_text", text, false, false, {}},
        {"customer", text, false, false, {}},
        {"note", text, false, false, {}},
        {"payload_json", text, false, false, {}},
        {"uploaded_image_path", text, false, false, {}},
    };
}

} // namespace

const ColumnDef* TableSchema::column(std::string_view columnName) const
{
    for (const auto& c : columns) {
        if (c.name == columnName)
            return &c;
    }
    return nullptr;
}

std::string TableSchema::columnList() const
{
    std::string list;
    for (const auto& c : columns) {
        if (!list.empty())
            list += ", ";
        list += c.name;
    }
    return list;
}

std::string TableSchema::createSql() const
{
    return createSql(name);
}

std::string TableSchema::createSql(std::string_view tableName) const
{
    std::string sql = "CREATE TABLE " + std::string(tableName) + " (";
    bool first = true;
    for (const auto& c : columns) {
        if (!first)
            sql += ", ";
        first = false;
        sql += std::string(c.name) + " " + std::string(typeName(c.type));
        if (c.primaryKey)
            sql += " PRIMARY KEY";
        if (c.notNull)
            sql += " NOT NULL";
        if (!c.defaultValue.empty())
            sql += " DEFAULT " + std::string(c.defaultValue);
    }
    return sql + ")";
}

std::string IndexDef::createSql() const
{
    return "CREATE INDEX " + std::string(name) + " ON " + std::string(table) + "(" + std::string(columns) +
           ")";
}

namespace db_schema {

const TableSchema& calcRecords()
{
    static const TableSchema schema{kCalcRecords, boxRecordColumns()};
    return schema;
}

const TableSchema& draftRecords()
{
    static const TableSchema schema{kDraftRecords, boxRecordColumns()};
    return schema;
}

const TableSchema& orderRecords()
{
    static const TableSchema schema{kOrderRecords,
                                    {
                                        {"id", ColumnType::Text, false, true, {}},
                                        {"created_at", ColumnType::Integer, true, false, {}},
                                        {"supplier_name", ColumnType::Text, true, false, "''"},
                                        {"display_name", ColumnType::Text, true, false, "''"},
                                        {"image_path", ColumnType::Text, true, false, "''"},
                                        {"record_count", ColumnType::Integer, true, false, "0"},
                                    }};
    return schema;
}

const std::vector<IndexDef>& calcRecordIndexes()
{
    static const std::vector<IndexDef> indexes{
        {"idx_calc_records_created_at", kCalcRecords, "created_at"},
        {"idx_calc_records_box_type", kCalcRecords, "box_type"},
        {"idx_calc_records_created_at_box_type", kCalcRecords, "created_at, box_type"},
    };
    return indexes;
}

const IndexDef& draftRecordIndex()
{
    static const IndexDef index{"idx_draft_records_created_at", kDraftRecords, "created_at"};
    return index;
}

const IndexDef& orderRecordIndex()
{
    static const IndexDef index{"idx_order_records_created_at", kOrderRecords, "created_at"};
    return index;
}

} // namespace db_schema

} // namespace welmora
