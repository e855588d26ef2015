#pragma once

#include "core/base/json.h"
#include "core/board/board_grade.h"
#include "core/board/flute_table.h"
#include "core/box/calc_report.h"
#include "core/records/record_values.h"
#include "core/records/saved_record.h"
#include "core/sales/customer_price.h"

#include <cstdint>
#include <optional>
#include <string>

namespace welmora {

// A customer's box that comes back (常用箱): its 品名 and 货号 ("A-1023 电饭煲外箱"), the box as it was
// quoted (tab, style, inside size in cm, allowances, quantity, material, grade) and printing notes.
// It keeps its own copy of the box, so it outlives the record it was made from.
struct CustomerProduct
{
    std::string id;
    std::string customerId;
    std::string name; // 品名
    std::string code; // 货号
    std::string printNotes;
    std::string sourceRecordId;
    int tab = 0;
    std::string boxType; // the style's title
    bool continuousCrease = true;
    double lengthCm = 0;
    double widthCm = 0;
    double heightCm = 0;
    double earCm = 0;
    double edgeCm = 0;
    double quantity = 0;
    std::string material;
    std::string gradeName; // "" when quoted without a grade
    std::int64_t createdAt = 0;
    std::int64_t changedAt = 0;
    bool deleted = false;

    bool operator==(const CustomerProduct&) const = default;
    // "A-1023 电饭煲外箱", or the one that is given.
    std::string label() const;
};

// The product a record makes (its box, its grade's name).
CustomerProduct productFromRecord(const RecordValues& record, const std::string& name,
                                  const std::string& code, const std::string& printNotes);

// The stored box: {"tab", "boxType", "continuousCrease", "lengthCm", "widthCm", "heightCm", "earCm",
// "edgeCm", "quantity", "material", "grade"}; read loosely.
Json productBoxJson(const CustomerProduct& product);
void readProductBox(const Json& json, CustomerProduct& product);
Json customerProductJson(const CustomerProduct& product);

// Why the product cannot be kept, or nothing: a 品名 or a 货号, sizes above 0.
std::optional<std::string> validateProduct(const CustomerProduct& product);

// A product quoted again with today's prices: the grade as the library has it today, the customer's
// price for it (else the board price), the same box in cm. When neither price is known the last unit
// price stands.
struct RequoteInputs
{
    std::string customerName;
    const CustomerPricing* pricing = nullptr;
    std::optional<BoardGrade> grade; // today's, by the product's grade name
    FluteTable flutes = FluteTable::defaults();
    double lastUnitPrice = 0;
};

struct Requote
{
    SavedRecordInputs inputs;
    CalcReport report;
    UnitPrice price;
};

Requote requoteProduct(const CustomerProduct& product, const RequoteInputs& inputs);

} // namespace welmora
