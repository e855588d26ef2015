#pragma once

#include "core/base/user_message.h"
#include "core/sales/customer.h"
#include "core/sales/customer_search.h"
#include "storage/customer_store.h"
#include "storage/product_requote.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace welmora {

class AppDatabase;

// What the customer screen does, without widgets. Data flow: load() reads the customers, their record
// counts and the search keys; filter() answers each keystroke from the keys; save, archive and merge
// write through CustomerStore and load again; a product's requote saves a new record and gives the old
// price beside the new one.
class CustomersModel
{
public:
    using Clock = std::function<std::int64_t()>;

    CustomersModel(AppDatabase& database, Clock clock);

    std::optional<UserMessage> load();
    void setShowArchived(bool show) { m_showArchived = show; }
    bool showArchived() const { return m_showArchived; }

    const std::vector<Customer>& customers() const { return m_customers; }
    // Positions into customers() of those the query finds.
    std::vector<std::size_t> filter(const std::string& query) const { return m_index.search(query); }
    std::int64_t recordCount(const std::string& id) const;
    const Customer* customer(const std::string& id) const;

    // Adds (no id) or changes the customer; the saved customer's id, or the message why not.
    struct Saved
    {
        UserMessage message;
        std::string id;
    };
    Saved save(const Customer& customer);
    UserMessage setArchived(const std::string& id, bool archived);
    UserMessage merge(const std::string& keepId, const std::string& goneId);

    std::vector<ProductListing> products(const std::string& customerId) const;
    // The customer's fixed prices that are now below the grade's board price.
    std::vector<PriceBelowBoard> pricesBelowBoard(const Customer& customer) const;
    // "按今日价格重新报价".
    struct Requoted
    {
        UserMessage message;
        std::optional<ProductRequote> requote;
    };
    Requoted requote(const std::string& productId);

private:
    AppDatabase& m_database;
    Clock m_clock;
    bool m_showArchived = false;
    std::vector<Customer> m_customers;
    std::map<std::string, std::int64_t> m_counts;
    CustomerSearchIndex m_index;
};

// "旧价 2.50 元/㎡（2027-01-05）→ 新价 4.39 元/㎡，金额 77.50 → 136.09 元".
std::string requoteSummary(const ProductRequote& requote, const std::string& oldDate);

} // namespace welmora
