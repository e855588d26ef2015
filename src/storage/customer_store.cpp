#include "customer_store.h"

#include "app_database.h"
#include "core/base/json.h"
#include "core/sales/customer_name.h"
#include "record_table.h"
#include "storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <unordered_map>

namespace welmora {

namespace {

constexpr const char* kCustomerColumns =
    "id, name, short_name, details_json, pricing_json, created_at, changed_at, "
    "archived, deleted, merged_into";

std::string text(SQLite::Statement& q, int i)
{
    const SQLite::Column c = q.getColumn(i);
    return c.isNull() ? std::string() : c.getString();
}

std::int64_t integer(SQLite::Statement& q, int i)
{
    const SQLite::Column c = q.getColumn(i);
    return c.isInteger() ? c.getInt64() : c.isFloat() ? static_cast<std::int64_t>(c.getDouble()) : 0;
}

Customer readCustomer(SQLite::Statement& q)
{
    Customer c;
    c.id = text(q, 0);
    c.name = text(q, 1);
    c.shortName = text(q, 2);
    readCustomerDetails(Json::parse(text(q, 3), nullptr, false), c);
    c.pricing = customerPricingFromJson(Json::parse(text(q, 4), nullptr, false));
    c.createdAt = integer(q, 5);
    c.changedAt = integer(q, 6);
    c.archived = integer(q, 7) != 0;
    c.deleted = integer(q, 8) != 0;
    c.mergedInto = text(q, 9);
    return c;
}

constexpr const char* kProductColumns =
    "id, customer_id, name, code, print_notes, source_record_id, box_json, created_at, changed_at, deleted";

CustomerProduct readProduct(SQLite::Statement& q)
{
    CustomerProduct p;
    p.id = text(q, 0);
    p.customerId = text(q, 1);
    p.name = text(q, 2);
    p.code = text(q, 3);
    p.printNotes = text(q, 4);
    p.sourceRecordId = text(q, 5);
    readProductBox(Json::parse(text(q, 6), nullptr, false), p);
    p.createdAt = integer(q, 7);
    p.changedAt = integer(q, 8);
    p.deleted = integer(q, 9) != 0;
    return p;
}

void createTables(SQLite::Database& db)
{
    db.exec(
        "CREATE TABLE IF NOT EXISTS customers (id TEXT PRIMARY KEY, name TEXT NOT NULL, name_key TEXT NOT "
        "NULL, short_name TEXT NOT NULL DEFAULT '', phones TEXT NOT NULL DEFAULT '', details_json TEXT NOT "
        "NULL DEFAULT '{}', pricing_json TEXT NOT NULL DEFAULT '{}', created_at INTEGER NOT NULL, changed_at "
        "INTEGER NOT NULL, archived INTEGER NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0, "
        "merged_into TEXT)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_customers_name_key ON customers(name_key)");
    db.exec(
        "CREATE TABLE IF NOT EXISTS customer_record_links (record_id TEXT PRIMARY KEY, customer_id TEXT NOT "
        "NULL, product_id TEXT, changed_at INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_customer_record_links_customer ON "
            "customer_record_links(customer_id)");
    db.exec(
        "CREATE INDEX IF NOT EXISTS idx_customer_record_links_product ON customer_record_links(product_id)");
    db.exec(
        "CREATE TABLE IF NOT EXISTS customer_products (id TEXT PRIMARY KEY, customer_id TEXT NOT NULL, name "
        "TEXT NOT NULL DEFAULT '', code TEXT NOT NULL DEFAULT '', print_notes TEXT NOT NULL DEFAULT '', "
        "source_record_id TEXT, box_json TEXT NOT NULL DEFAULT '{}', created_at INTEGER NOT NULL, changed_at "
        "INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_customer_products_customer ON customer_products(customer_id)");
}

bool tableExists(SQLite::Database& db, const char* name)
{
    SQLite::Statement q(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
    q.bind(1, name);
    return q.executeStep();
}

// The processes' files whose unlinked records were linked in this process already.
std::mutex& preparedMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::set<std::string>& preparedFiles()
{
    static std::set<std::string> files;
    return files;
}

void bindCustomer(SQLite::Statement& s, const Customer& c)
{
    s.bind(1, c.id);
    s.bind(2, c.name);
    s.bind(3, customerNameKey(c.name));
    s.bind(4, c.shortName);
    s.bind(5, c.phones());
    s.bind(6, customerDetailsJson(c).dump());
    s.bind(7, customerPricingJson(c.pricing).dump());
    s.bind(8, c.createdAt);
    s.bind(9, c.changedAt);
    s.bind(10, c.archived ? 1 : 0);
    s.bind(11, c.deleted ? 1 : 0);
    if (c.mergedInto.empty())
        s.bind(12);
    else
        s.bind(12, c.mergedInto);
}

void writeCustomer(SQLite::Database& db, const Customer& c)
{
    SQLite::Statement s(
        db, "INSERT OR REPLACE INTO customers (id, name, name_key, short_name, phones, details_json, "
            "pricing_json, created_at, changed_at, archived, deleted, merged_into) VALUES "
            "(?,?,?,?,?,?,?,?,?,?,?,?)");
    bindCustomer(s, c);
    s.exec();
}

std::optional<Customer> findIn(SQLite::Database& db, const std::string& id)
{
    SQLite::Statement q(db, std::string("SELECT ") + kCustomerColumns + " FROM customers WHERE id = ?");
    q.bind(1, id);
    if (!q.executeStep())
        return std::nullopt;
    return readCustomer(q);
}

// The live customer a (possibly merged) customer id leads to.
std::optional<Customer> followMerges(SQLite::Database& db, std::optional<Customer> c)
{
    for (int hops = 0; c && c->deleted && !c->mergedInto.empty() && hops < 32; ++hops)
        c = findIn(db, c->mergedInto);
    if (c && c->deleted)
        return std::nullopt;
    return c;
}

std::optional<Customer> findByKey(SQLite::Database& db, const std::string& key)
{
    SQLite::Statement q(db, std::string("SELECT ") + kCustomerColumns +
                                " FROM customers WHERE name_key = ? ORDER BY deleted, created_at LIMIT 1");
    q.bind(1, key);
    if (!q.executeStep())
        return std::nullopt;
    return followMerges(db, readCustomer(q));
}

void writeLink(SQLite::Database& db, const std::string& recordId, const std::string& customerId,
               const std::string& productId, std::int64_t now)
{
    SQLite::Statement s(db,
                        "INSERT OR REPLACE INTO customer_record_links (record_id, customer_id, product_id, "
                        "changed_at, deleted) VALUES (?,?,?,?,0)");
    s.bind(1, recordId);
    s.bind(2, customerId);
    if (productId.empty())
        s.bind(3);
    else
        s.bind(3, productId);
    s.bind(4, now);
    s.exec();
}

std::int64_t linkCount(SQLite::Database& db, const std::string& customerId)
{
    SQLite::Statement q(db,
                        "SELECT COUNT(*) FROM customer_record_links WHERE customer_id = ? AND deleted = 0");
    q.bind(1, customerId);
    q.executeStep();
    return q.getColumn(0).getInt64();
}

} // namespace

CustomerStore::CustomerStore(AppDatabase& database, Clock clock, Random random)
    : m_database(database), m_clock(std::move(clock)), m_random(std::move(random))
{}

std::int64_t CustomerStore::now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string CustomerStore::newId(const char* prefix) const
{
    std::uint64_t r = 0;
    if (m_random) {
        r = m_random();
    } else {
        static std::mt19937_64 engine{std::random_device{}()};
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        r = engine();
    }
    std::string id = newCustomerId(now(), r);
    return prefix + id.substr(2);
}

SQLite::Database& CustomerStore::db() const
{
    auto& db = m_database.db();
    const std::string file = m_database.filePath().string();
    bool first = false;
    {
        std::lock_guard lock(preparedMutex());
        first = preparedFiles().insert(file).second;
    }
    if (first) {
        try {
            runStatement("准备客户表", [&] {
                if (!tableExists(db, "customers") || !tableExists(db, "customer_record_links") ||
                    !tableExists(db, "customer_products")) {
                    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
                    createTables(db);
                    transaction.commit();
                }
            });
            linkUnlinkedRecords();
        } catch (...) {
            std::lock_guard lock(preparedMutex());
            preparedFiles().erase(file);
            throw;
        }
    }
    return db;
}

std::int64_t CustomerStore::linkUnlinkedRecords() const
{
    auto& db = m_database.db();
    static constexpr const char* kUnlinked = "SELECT id, customer, payload_json FROM calc_records WHERE "
                                             "customer IS NOT NULL AND TRIM(customer) <> '' "
                                             "AND id IS NOT NULL AND id NOT IN (SELECT record_id FROM "
                                             "customer_record_links) ORDER BY created_at, rowid";
    return runStatement("从记录建立客户", [&]() -> std::int64_t {
        // Most opens find nothing to link: they only read, so they never wait for another process's lock.
        if (tableExists(db, "customer_record_links")) {
            SQLite::Statement probe(db, std::string(kUnlinked) + " LIMIT 1");
            if (!probe.executeStep())
                return 0;
        }
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        createTables(db);
        SQLite::Statement q(db, kUnlinked);
        std::unordered_map<std::string, std::string> byKey; // made or found in this run
        std::int64_t linked = 0;
        const std::int64_t time = now();
        while (q.executeStep()) {
            const std::string recordId = text(q, 0);
            const std::string customerText = text(q, 1);
            const std::string key = customerNameKey(customerText);
            if (key.empty() || recordId.empty())
                continue;
            std::string customerId;
            const Json payload = Json::parse(text(q, 2), nullptr, false);
            if (payload.is_object() && payload.contains("customerId") && payload["customerId"].is_string()) {
                if (const auto c = followMerges(db, findIn(db, payload["customerId"].get<std::string>())))
                    customerId = c->id;
            }
            if (customerId.empty()) {
                if (const auto it = byKey.find(key); it != byKey.end()) {
                    customerId = it->second;
                } else if (const auto found = findByKey(db, key)) {
                    customerId = found->id;
                } else {
                    Customer c;
                    c.id = newId("cu");
                    c.name = cleanCustomerName(customerText);
                    c.createdAt = time;
                    c.changedAt = time;
                    writeCustomer(db, c);
                    customerId = c.id;
                }
                byKey[key] = customerId;
            }
            writeLink(db, recordId, customerId, {}, time);
            ++linked;
        }
        transaction.commit();
        return linked;
    });
}

std::vector<Customer> CustomerStore::list(bool includeArchived) const
{
    auto& connection = db();
    return runStatement("读取客户", [&] {
        SQLite::Statement q(connection, std::string("SELECT ") + kCustomerColumns +
                                            " FROM customers WHERE deleted = 0" +
                                            (includeArchived ? "" : " AND archived = 0") +
                                            " ORDER BY archived, name_key, id");
        std::vector<Customer> out;
        while (q.executeStep())
            out.push_back(readCustomer(q));
        return out;
    });
}

std::optional<Customer> CustomerStore::find(const std::string& id) const
{
    auto& connection = db();
    return runStatement("读取客户", [&] { return findIn(connection, id); });
}

std::optional<Customer> CustomerStore::findByName(const std::string& name) const
{
    auto& connection = db();
    const std::string key = customerNameKey(name);
    if (key.empty())
        return std::nullopt;
    return runStatement("读取客户", [&] { return findByKey(connection, key); });
}

Customer CustomerStore::add(Customer customer) const
{
    customer.name = cleanCustomerName(customer.name);
    customer.shortName = cleanCustomerName(customer.shortName);
    if (const auto message = validateCustomer(customer))
        throw StorageError(*message);
    auto& connection = db();
    return runStatement("保存客户", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        if (const auto existing = findByKey(connection, customerNameKey(customer.name)))
            throw StorageError("已有客户「" + existing->name + "」");
        customer.id = newId("cu");
        customer.createdAt = now();
        customer.changedAt = customer.createdAt;
        customer.archived = false;
        customer.deleted = false;
        customer.mergedInto.clear();
        writeCustomer(connection, customer);
        transaction.commit();
        return customer;
    });
}

Customer CustomerStore::findOrAdd(const std::string& name) const
{
    if (auto found = findByName(name))
        return *found;
    Customer c;
    c.name = name;
    return add(c);
}

Customer CustomerStore::update(const Customer& customer) const
{
    Customer c = customer;
    c.name = cleanCustomerName(c.name);
    c.shortName = cleanCustomerName(c.shortName);
    if (const auto message = validateCustomer(c))
        throw StorageError(*message);
    auto& connection = db();
    return runStatement("保存客户", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        const auto stored = findIn(connection, c.id);
        if (!stored || stored->deleted)
            throw StorageError("客户不存在：" + c.id);
        if (const auto other = findByKey(connection, customerNameKey(c.name)); other && other->id != c.id)
            throw StorageError("已有客户「" + other->name + "」");
        c.createdAt = stored->createdAt;
        c.deleted = false;
        c.mergedInto.clear();
        c.changedAt = std::max(now(), stored->changedAt + 1);
        writeCustomer(connection, c);
        transaction.commit();
        return c;
    });
}

void CustomerStore::setArchived(const std::string& id, bool archived) const
{
    auto c = find(id);
    if (!c || c->deleted)
        throw StorageError("客户不存在：" + id);
    c->archived = archived;
    update(*c);
}

void CustomerStore::remove(const std::string& id) const
{
    auto& connection = db();
    runStatement("删除客户", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        auto c = findIn(connection, id);
        if (!c || c->deleted)
            throw StorageError("客户不存在：" + id);
        if (const std::int64_t used = linkCount(connection, id); used > 0)
            throw StorageError("客户「" + c->name + "」有 " + std::to_string(used) +
                               " 条记录，只能归档，不能删除");
        c->deleted = true;
        c->changedAt = now();
        writeCustomer(connection, *c);
        transaction.commit();
    });
}

std::int64_t CustomerStore::merge(const std::string& keepId, const std::string& goneId) const
{
    if (keepId == goneId)
        throw StorageError("不能把客户合并到它自己");
    auto& connection = db();
    return runStatement("合并客户", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        auto keep = findIn(connection, keepId);
        auto gone = findIn(connection, goneId);
        if (!keep || keep->deleted)
            throw StorageError("客户不存在：" + keepId);
        if (!gone || gone->deleted)
            throw StorageError("客户不存在：" + goneId);
        const std::int64_t time = now();
        SQLite::Statement links(connection,
                                "UPDATE customer_record_links SET customer_id = ?, changed_at = ? WHERE "
                                "customer_id = ?");
        links.bind(1, keepId);
        links.bind(2, time);
        links.bind(3, goneId);
        const std::int64_t moved = links.exec();
        SQLite::Statement products(connection,
                                   "UPDATE customer_products SET customer_id = ?, changed_at = ? WHERE "
                                   "customer_id = ?");
        products.bind(1, keepId);
        products.bind(2, time);
        products.bind(3, goneId);
        products.exec();
        SQLite::Statement earlier(connection, "UPDATE customers SET merged_into = ?, changed_at = ? WHERE "
                                              "merged_into = ?");
        earlier.bind(1, keepId);
        earlier.bind(2, time);
        earlier.bind(3, goneId);
        earlier.exec();
        for (const auto& line : gone->pricing.grades) {
            if (!keep->pricing.line(line.grade))
                keep->pricing.grades.push_back(line);
        }
        if (!keep->pricing.defaultMarkup)
            keep->pricing.defaultMarkup = gone->pricing.defaultMarkup;
        if (!keep->pricing.minimumCharge)
            keep->pricing.minimumCharge = gone->pricing.minimumCharge;
        keep->changedAt = std::max(time, keep->changedAt + 1);
        writeCustomer(connection, *keep);
        gone->deleted = true;
        gone->mergedInto = keepId;
        gone->changedAt = time;
        writeCustomer(connection, *gone);
        transaction.commit();
        return moved;
    });
}

std::optional<std::string> CustomerStore::customerOfRecord(const std::string& recordId) const
{
    auto& connection = db();
    return runStatement("读取客户", [&]() -> std::optional<std::string> {
        SQLite::Statement q(
            connection, "SELECT customer_id FROM customer_record_links WHERE record_id = ? AND deleted = 0");
        q.bind(1, recordId);
        if (!q.executeStep())
            return std::nullopt;
        return text(q, 0);
    });
}

std::map<std::string, std::int64_t> CustomerStore::recordCounts() const
{
    auto& connection = db();
    return runStatement("读取客户", [&] {
        SQLite::Statement q(connection,
                            "SELECT customer_id, COUNT(*) FROM customer_record_links WHERE deleted = 0 "
                            "GROUP BY customer_id");
        std::map<std::string, std::int64_t> out;
        while (q.executeStep())
            out[text(q, 0)] = integer(q, 1);
        return out;
    });
}

std::vector<std::string> CustomerStore::recordIds(const std::string& customerId,
                                                  const std::string& productId) const
{
    auto& connection = db();
    return runStatement("读取客户记录", [&] {
        SQLite::Statement q(connection,
                            std::string("SELECT l.record_id FROM customer_record_links l JOIN calc_records "
                                        "r ON r.id = l.record_id WHERE l.customer_id = ? AND l.deleted = 0") +
                                (productId.empty() ? "" : " AND l.product_id = ?") +
                                " ORDER BY r.created_at DESC, r.rowid DESC");
        q.bind(1, customerId);
        if (!productId.empty())
            q.bind(2, productId);
        std::vector<std::string> out;
        while (q.executeStep())
            out.push_back(text(q, 0));
        return out;
    });
}

void CustomerStore::linkRecord(const std::string& recordId, const std::string& customerId,
                               const std::string& productId) const
{
    auto& connection = db();
    runStatement("保存客户记录", [&] { writeLink(connection, recordId, customerId, productId, now()); });
}

CustomerProduct CustomerStore::addProduct(CustomerProduct product) const
{
    if (const auto message = validateProduct(product))
        throw StorageError(*message);
    auto& connection = db();
    return runStatement("保存常用箱", [&] {
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        const auto customer = followMerges(connection, findIn(connection, product.customerId));
        if (!customer)
            throw StorageError("客户不存在：" + product.customerId);
        product.customerId = customer->id;
        product.id = newId("pr");
        product.createdAt = now();
        product.changedAt = product.createdAt;
        product.deleted = false;
        SQLite::Statement s(connection, std::string("INSERT INTO customer_products (") + kProductColumns +
                                            ") VALUES (?,?,?,?,?,?,?,?,?,0)");
        s.bind(1, product.id);
        s.bind(2, product.customerId);
        s.bind(3, product.name);
        s.bind(4, product.code);
        s.bind(5, product.printNotes);
        if (product.sourceRecordId.empty())
            s.bind(6);
        else
            s.bind(6, product.sourceRecordId);
        s.bind(7, productBoxJson(product).dump());
        s.bind(8, product.createdAt);
        s.bind(9, product.changedAt);
        s.exec();
        if (!product.sourceRecordId.empty())
            writeLink(connection, product.sourceRecordId, product.customerId, product.id, product.createdAt);
        transaction.commit();
        return product;
    });
}

std::vector<ProductListing> CustomerStore::products(const std::string& customerId) const
{
    auto& connection = db();
    return runStatement("读取常用箱", [&] {
        std::vector<ProductListing> out;
        std::unordered_map<std::string, std::size_t> at;
        SQLite::Statement q(connection,
                            std::string("SELECT ") + kProductColumns +
                                " FROM customer_products WHERE customer_id = ? AND deleted = 0 ORDER BY "
                                "code, name, id");
        q.bind(1, customerId);
        while (q.executeStep()) {
            ProductListing listing;
            listing.product = readProduct(q);
            at[listing.product.id] = out.size();
            out.push_back(std::move(listing));
        }
        SQLite::Statement last(connection,
                               "SELECT l.product_id, r.id, r.unit_price, r.total, r.created_at FROM "
                               "customer_record_links l JOIN calc_records r ON r.id = l.record_id WHERE "
                               "l.customer_id = ? AND l.product_id IS NOT NULL AND l.deleted = 0");
        last.bind(1, customerId);
        while (last.executeStep()) {
            const auto it = at.find(text(last, 0));
            if (it == at.end())
                continue;
            ProductListing& listing = out[it->second];
            const std::int64_t createdAt = integer(last, 4);
            if (listing.lastQuotedAt && *listing.lastQuotedAt >= createdAt)
                continue;
            listing.lastQuotedAt = createdAt;
            listing.lastRecordId = text(last, 1);
            listing.lastUnitPrice = last.getColumn(2).getDouble();
            listing.lastTotal = last.getColumn(3).getDouble();
        }
        return out;
    });
}

std::optional<CustomerProduct> CustomerStore::findProduct(const std::string& id) const
{
    auto& connection = db();
    return runStatement("读取常用箱", [&]() -> std::optional<CustomerProduct> {
        SQLite::Statement q(connection, std::string("SELECT ") + kProductColumns +
                                            " FROM customer_products WHERE id = ? AND deleted = 0");
        q.bind(1, id);
        if (!q.executeStep())
            return std::nullopt;
        return readProduct(q);
    });
}

void CustomerStore::removeProduct(const std::string& id) const
{
    auto& connection = db();
    runStatement("删除常用箱", [&] {
        SQLite::Statement s(connection,
                            "UPDATE customer_products SET deleted = 1, changed_at = ? WHERE id = ?");
        s.bind(1, now());
        s.bind(2, id);
        if (s.exec() != 1)
            throw StorageError("常用箱不存在：" + id);
    });
}

} // namespace welmora
