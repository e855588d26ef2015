#pragma once

#include "calc_record.h"
#include "core/sales/customer.h"
#include "core/sales/customer_product.h"
#include "customer_store.h"

#include <cstdint>

namespace welmora {

class AppDatabase;

// "按今日价格重新报价": the product computed again with today's grade from the library and the customer's
// price for it, saved as a new record of the customer and the product (its payload names both), beside
// the last quote it replaces. Throws StorageError when the box cannot be computed any more.
struct ProductRequote
{
    CalcRecord record;
    ProductListing last; // the quote before this one
    UnitPrice price;
    OrderCharge charge; // the new total with the customer's minimum charge
};

ProductRequote requoteAndSave(AppDatabase& database, const CustomerStore& store, const std::string& productId,
                              std::int64_t nowMillis, std::uint32_t random);

} // namespace welmora
