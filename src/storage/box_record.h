#pragma once

#include "sql_row.h"

#include <cstdint>
#include <optional>
#include <string>

namespace welmora {

// The fields shared by a saved calculation and a draft: one per column of calc_records and
// draft_records, in table order. Lengths are centimetres; see CalcRecord for what each holds.
struct BoxRecord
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

    bool operator==(const BoxRecord&) const = default;

    // Row rules: the required texts and created_at must be present with their type; REAL columns may come
    // back as integers; continuous_crease is true exactly when it is the integer 1; the nullable texts may
    // be absent or NULL. A row that breaks a rule throws RecordFormatError.
    static void readFields(const SqlRow& row, BoxRecord& into);
    // All 26 columns in table order; continuous_crease as 1 or 0; absent texts as NULL.
    SqlRow toMap() const;
};

} // namespace welmora
