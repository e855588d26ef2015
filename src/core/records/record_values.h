#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace welmora {

// A saved calculation or draft: one field per column of calc_records (and draft_records), lengths in
// centimetres. The one record type of the program: core builds it (saved_record.h), the history rows,
// the CSV table and the order sheet texts read it, and storage maps it onto table rows
// (storage/record_row.h), its CalcRecord and DraftRecord adding only the row conversions.
struct RecordValues
{
    std::string id;
    std::int64_t createdAt = 0;
    std::string topTab;
    std::string boxType;
    double length = 0;
    double width = 0;
    double height = 0;
    double quantity = 0;
    double unitPrice = 0;
    std::string material;
    double ear = 0;
    double edge = 0;
    double connection = 0;
    double totalWidthLimit = 0;
    bool continuousCrease = false;
    double expandSize = 0;
    double cutSize = 0;
    double area = 0;
    double total = 0;
    double volume = 0;
    std::string formulaText;
    std::optional<std::string> orderSizeText;
    std::optional<std::string> customer;
    std::optional<std::string> note;
    std::optional<std::string> payloadJson;
    std::optional<std::string> uploadedImagePath;

    bool operator==(const RecordValues&) const = default;
};

} // namespace welmora
