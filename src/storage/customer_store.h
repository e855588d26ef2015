#pragma once

#include "core/sales/customer.h"
#include "core/sales/customer_product.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace welmora {

class AppDatabase;

// A product with its last quote: the newest record made of it (the record it was made from counts).
struct ProductListing
{
    CustomerProduct product;
    std::optional<double> lastUnitPrice;
    std::optional<double> lastTotal;
    std::optional<std::int64_t> lastQuotedAt;
    std::string lastRecordId;
};

// Customers, the links of records to them and their products, in tables of their own beside the record
// tables (the records keep their columns, the file its version). Every row has a stable text id, a change
// time (ms) and a deleted flag, so that an office database can share the rows:
//  - "customers": the customer's names (as printed, the merge key, the short name), phones for the
//    search, the details and the prices as JSON, archived, deleted and merged_into;
//  - "customer_record_links": which customer (and product) a record belongs to, one row per record id.
//    Records are linked here, never by rewriting a stored record;
//  - "customer_products": the customer's repeat boxes.
// The first time a file is opened with these tables, and at every later first open in a process, the
// records with a customer text and no link get one: to the customer id their payload names, else to the
// customer whose name key their text has (a customer merged into another leads to that one), else to a
// new customer made from the text. A second start therefore makes no customer twice.
class CustomerStore
{
public:
    using Clock = std::function<std::int64_t()>;
    using Random = std::function<std::uint64_t()>;

    explicit CustomerStore(AppDatabase& database, Clock clock = {}, Random random = {});

    // Links the records that have a customer text and no link yet; returns how many it linked.
    std::int64_t linkUnlinkedRecords() const;

    // Not deleted (merged) customers, archived ones only when asked, by name.
    std::vector<Customer> list(bool includeArchived = false) const;
    std::optional<Customer> find(const std::string& id) const;
    // The customer with the name key of this text (following merges), deleted ones not.
    std::optional<Customer> findByName(const std::string& name) const;
    // Adds a new customer (a fresh id and times); throws StorageError with validateCustomer's message or
    // "已有客户「…」" when a customer of the same name key exists.
    Customer add(Customer customer) const;
    // The customer of the name, made when there is none.
    Customer findOrAdd(const std::string& name) const;
    // Saves the customer's fields (not its id or creation time) and stamps the change time.
    Customer update(const Customer& customer) const;
    void setArchived(const std::string& id, bool archived) const;
    // Deletes a customer no record uses (a tombstone); a used one is refused ("…条记录，只能归档").
    void remove(const std::string& id) const;
    // The second customer's records and products move to the first; the second is marked deleted and
    // merged into the first, and its name finds the first from now on. Grade lines the first has not
    // got come over. Returns how many records moved.
    std::int64_t merge(const std::string& keepId, const std::string& goneId) const;

    // Record id → customer id, and the number of records of every customer.
    std::optional<std::string> customerOfRecord(const std::string& recordId) const;
    std::map<std::string, std::int64_t> recordCounts() const;
    // The record ids of a customer (and of one of its products when productId is not empty), newest first.
    std::vector<std::string> recordIds(const std::string& customerId,
                                       const std::string& productId = {}) const;
    // Links a record to a customer (and product); replaces the record's link.
    void linkRecord(const std::string& recordId, const std::string& customerId,
                    const std::string& productId = {}) const;

    // Products.
    CustomerProduct addProduct(CustomerProduct product) const;
    std::vector<ProductListing> products(const std::string& customerId) const;
    std::optional<CustomerProduct> findProduct(const std::string& id) const;
    void removeProduct(const std::string& id) const;

private:
    SQLite::Database& db() const;
    std::int64_t now() const;
    std::string newId(const char* prefix) const;

    AppDatabase& m_database;
    Clock m_clock;
    Random m_random;
};

} // namespace welmora
