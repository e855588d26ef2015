#include "record_row.h"

#include "core/base/text_utils.h"
#include "storage_error.h"

#include <array>
#include <variant>

namespace welmora {

namespace {

using Member = std::variant<std::string RecordValues::*, std::int64_t RecordValues::*, double RecordValues::*,
                            bool RecordValues::*, std::optional<std::string> RecordValues::*>;

struct Field
{
    const char* column;
    Member member;
};

// Column ↔ field, in table order.
const std::array<Field, 26> kFields{{
    {"id", &RecordValues::id},
    {"created_at", &RecordValues::createdAt},
    {"top_tab", &RecordValues::topTab},
    {"box_type", &RecordValues::boxType},
    {"length", &RecordValues::length},
    {"width", &RecordValues::width},
    {"height", &RecordValues::height},
    {"quantity", &RecordValues::quantity},
    {"unit_price", &RecordValues::unitPrice},
    {"material", &RecordValues::material},
    {"ear", &RecordValues::ear},
    {"edge", &RecordValues::edge},
    {"connection", &RecordValues::connection},
    {"total_width_limit", &RecordValues::totalWidthLimit},
    {"continuous_crease", &RecordValues::continuousCrease},
    {"expand_size", &RecordValues::expandSize},
    {"cut_size", &RecordValues::cutSize},
    {"area", &RecordValues::area},
    {"total", &RecordValues::total},
    {"volume", &RecordValues::volume},
    {"formula_text", &RecordValues::formulaText},
    {"order_size_text", &RecordValues::orderSizeText},
    {"customer", &RecordValues::customer},
    {"note", &RecordValues::note},
    {"payload_json", &RecordValues::payloadJson},
    {"uploaded_image_path", &RecordValues::uploadedImagePath},
}};

[[noreturn]] void fail(const char* column, const std::string& problem)
{
    throw RecordFormatError("记录格式错误：列 " + std::string(column) + " " + problem);
}

[[noreturn]] void wrongType(const char* column, const char* wanted, const SqlValue& value)
{
    fail(column, std::string("应为 ") + wanted + "，实为 " + std::string(sqlTypeName(value)));
}

} // namespace

void readRecordRow(const SqlRow& row, RecordValues& into)
{
    for (const auto& field : kFields) {
        // Rows read by the stores come in table order, so the column is usually at the field's own place.
        const auto position = static_cast<std::size_t>(&field - kFields.data());
        const SqlValue* found = position < row.size() && row.entries()[position].first == field.column
                                    ? &row.entries()[position].second
                                    : row.find(field.column);
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(into.*member)>;
                if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                    const SqlValue* value = found;
                    if (!value || std::holds_alternative<std::monostate>(*value))
                        into.*member = std::nullopt;
                    else if (const auto* text = std::get_if<std::string>(value))
                        into.*member = replaceInvalidUtf8(*text);
                    else
                        wrongType(field.column, "TEXT 或 NULL", *value);
                } else {
                    if (!found)
                        fail(field.column, "缺失");
                    const SqlValue& value = *found;
                    if constexpr (std::is_same_v<T, std::string>) {
                        if (const auto* text = std::get_if<std::string>(&value))
                            into.*member = replaceInvalidUtf8(*text);
                        else
                            wrongType(field.column, "TEXT", value);
                    } else if constexpr (std::is_same_v<T, std::int64_t>) {
                        if (const auto* number = std::get_if<std::int64_t>(&value))
                            into.*member = *number;
                        else
                            wrongType(field.column, "INTEGER", value);
                    } else if constexpr (std::is_same_v<T, bool>) {
                        // Anything but 1 reads as off, so an unexpected value never switches continuous
                        // crease on.
                        if (const auto* number = std::get_if<std::int64_t>(&value))
                            into.*member = *number == 1;
                        else
                            wrongType(field.column, "INTEGER", value);
                    } else {
                        if (const auto* number = std::get_if<std::int64_t>(&value))
                            into.*member = static_cast<double>(*number);
                        else if (const auto* real = std::get_if<double>(&value))
                            into.*member = *real;
                        else
                            wrongType(field.column, "REAL", value);
                    }
                }
            },
            field.member);
    }
}

SqlRow recordRow(const RecordValues& record)
{
    SqlRow row;
    for (const auto& field : kFields) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(record.*member)>;
                const auto& value = record.*member;
                if constexpr (std::is_same_v<T, std::optional<std::string>>)
                    row.set(field.column, sqlText(value));
                else if constexpr (std::is_same_v<T, bool>)
                    row.set(field.column, std::int64_t{value ? 1 : 0});
                else
                    row.set(field.column, value);
            },
            field.member);
    }
    return row;
}

} // namespace welmora
