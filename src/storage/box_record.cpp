#include "box_record.h"

#include "storage_error.h"

#include <array>
#include <variant>

namespace welmora {

namespace {

using Member = std::variant<std::string BoxRecord::*, std::int64_t BoxRecord::*, double BoxRecord::*,
                            bool BoxRecord::*, std::optional<std::string> BoxRecord::*>;

struct Field
{
    const char* column;
    Member member;
};

// Column ↔ field, in table order.
const std::array<Field, 26> kFields{{
    {"id", &BoxRecord::id},
    {"created_at", &BoxRecord::createdAt},
    {"top_tab", &BoxRecord::topTab},
    {"box_type", &BoxRecord::boxType},
    {"length", &BoxRecord::length},
    {"width", &BoxRecord::width},
    {"height", &BoxRecord::height},
    {"quantity", &BoxRecord::quantity},
    {"unit_price", &BoxRecord::unitPrice},
    {"material", &BoxRecord::material},
    {"ear", &BoxRecord::ear},
    {"edge", &BoxRecord::edge},
    {"connection", &BoxRecord::connection},
    {"total_width_limit", &BoxRecord::totalWidthLimit},
    {"continuous_crease", &BoxRecord::continuousCrease},
    {"expand_size", &BoxRecord::expandSize},
    {"cut_size", &BoxRecord::cutSize},
    {"area", &BoxRecord::area},
    {"total", &BoxRecord::total},
    {"volume", &BoxRecord::volume},
    {"formula_text", &BoxRecord::formulaText},
    {"order_size_text", &BoxRecord::orderSizeText},
    {"customer", &BoxRecord::customer},
    {"note", &BoxRecord::note},
    {"payload_json", &BoxRecord::payloadJson},
    {"uploaded_image_path", &BoxRecord::uploadedImagePath},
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

void BoxRecord::readFields(const SqlRow& row, BoxRecord& into)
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
                        into.*member = *text;
                    else
                        wrongType(field.column, "TEXT 或 NULL", *value);
                } else {
                    if (!found)
                        fail(field.column, "缺失");
                    const SqlValue& value = *found;
                    if constexpr (std::is_same_v<T, std::string>) {
                        if (const auto* text = std::get_if<std::string>(&value))
                            into.*member = *text;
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

SqlRow BoxRecord::toMap() const
{
    SqlRow row;
    for (const auto& field : kFields) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                const auto& value = this->*member;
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
