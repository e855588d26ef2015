#include "order_record.h"

#include "storage_error.h"

namespace welmora {

namespace {

[[noreturn]] void fail(const char* column, const std::string& problem)
{
    throw RecordFormatError("订单记录格式错误：列 " + std::string(column) + " " + problem);
}

bool isAbsent(const SqlValue* value)
{
    return !value || std::holds_alternative<std::monostate>(*value);
}

std::string requiredText(const SqlRow& row, const char* column)
{
    const SqlValue* value = row.find(column);
    if (isAbsent(value))
        fail(column, "缺失");
    if (const auto* text = std::get_if<std::string>(value))
        return *text;
    fail(column, "应为 TEXT，实为 " + std::string(sqlTypeName(*value)));
}

std::int64_t requiredInteger(const SqlRow& row, const char* column)
{
    const SqlValue* value = row.find(column);
    if (isAbsent(value))
        fail(column, "缺失");
    if (const auto* number = std::get_if<std::int64_t>(value))
        return *number;
    fail(column, "应为 INTEGER，实为 " + std::string(sqlTypeName(*value)));
}

std::string optionalText(const SqlRow& row, const char* column)
{
    const SqlValue* value = row.find(column);
    return isAbsent(value) ? std::string() : requiredText(row, column);
}

} // namespace

OrderRecord OrderRecord::fromMap(const SqlRow& row)
{
    OrderRecord record;
    record.id = requiredText(row, "id");
    record.createdAt = requiredInteger(row, "created_at");
    record.supplierName = optionalText(row, "supplier_name");
    record.displayName = optionalText(row, "display_name");
    record.imagePath = optionalText(row, "image_path");
    record.recordCount = isAbsent(row.find("record_count")) ? 0 : requiredInteger(row, "record_count");
    return record;
}

SqlRow OrderRecord::toMap() const
{
    return {
        {"id", id},
        {"created_at", createdAt},
        {"supplier_name", supplierName},
        {"display_name", displayName},
        {"image_path", imagePath},
        {"record_count", recordCount},
    };
}

} // namespace welmora
