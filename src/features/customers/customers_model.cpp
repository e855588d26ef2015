#include "customers_model.h"

#include "core/sales/pinyin_initials.h"
#include "core/units/decimal.h"
#include "storage/app_database.h"
#include "storage/grade_library_store.h"
#include "storage/storage_error.h"

#include <algorithm>
#include <random>

namespace welmora {

CustomersModel::CustomersModel(AppDatabase& database, Clock clock)
    : m_database(database), m_clock(std::move(clock))
{}

std::optional<UserMessage> CustomersModel::load()
{
    try {
        const CustomerStore store(m_database);
        m_customers = store.list(m_showArchived);
        m_counts = store.recordCounts();
    } catch (const StorageError& e) {
        m_customers.clear();
        m_counts.clear();
        m_index.assign({});
        return UserMessage{Severity::Error, std::string(kOperationFailedPrefix) + e.what()};
    }
    // By pinyin initials, so that the list reads as a Chinese user expects (华东 under h).
    std::vector<std::pair<std::string, Customer>> keyed;
    keyed.reserve(m_customers.size());
    for (Customer& c : m_customers)
        keyed.emplace_back(pinyinInitialsText(c.name), std::move(c));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_customers.clear();
    for (auto& [key, c] : keyed)
        m_customers.push_back(std::move(c));
    m_index.assign(m_customers);
    return std::nullopt;
}

std::int64_t CustomersModel::recordCount(const std::string& id) const
{
    const auto it = m_counts.find(id);
    return it == m_counts.end() ? 0 : it->second;
}

const Customer* CustomersModel::customer(const std::string& id) const
{
    for (const auto& c : m_customers) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

CustomersModel::Saved CustomersModel::save(const Customer& customer)
{
    Saved out;
    try {
        const CustomerStore store(m_database);
        const Customer saved = customer.id.empty() ? store.add(customer) : store.update(customer);
        out.id = saved.id;
        out.message = {Severity::Success,
                       customer.id.empty() ? "已新建客户「" + saved.name + "」" : "客户资料已保存"};
    } catch (const StorageError& e) {
        out.message = {Severity::Error, std::string(kSaveFailedPrefix) + e.what()};
        return out;
    }
    if (const auto failed = load())
        out.message = *failed;
    return out;
}

UserMessage CustomersModel::setArchived(const std::string& id, bool archived)
{
    try {
        CustomerStore(m_database).setArchived(id, archived);
    } catch (const StorageError& e) {
        return {Severity::Error, std::string(kOperationFailedPrefix) + e.what()};
    }
    if (const auto failed = load())
        return *failed;
    return {Severity::Success, archived ? "客户已归档" : "客户已恢复"};
}

UserMessage CustomersModel::merge(const std::string& keepId, const std::string& goneId)
{
    std::int64_t moved = 0;
    try {
        moved = CustomerStore(m_database).merge(keepId, goneId);
    } catch (const StorageError& e) {
        return {Severity::Error, std::string(kOperationFailedPrefix) + e.what()};
    }
    if (const auto failed = load())
        return *failed;
    return {Severity::Success, "已合并，" + std::to_string(moved) + " 条记录归入「" +
                                   (customer(keepId) ? customer(keepId)->name : keepId) + "」"};
}

std::vector<ProductListing> CustomersModel::products(const std::string& customerId) const
{
    try {
        return CustomerStore(m_database).products(customerId);
    } catch (const StorageError&) {
        return {};
    }
}

std::vector<PriceBelowBoard> CustomersModel::pricesBelowBoard(const Customer& customer) const
{
    try {
        const GradeLibraryStore library(m_database);
        const FluteTable flutes = library.fluteTable();
        std::vector<GradeBoardPrice> prices;
        for (const BoardGrade& grade : library.boardGrades()) {
            const auto figures = computeBoardFigures(grade, flutes);
            prices.push_back({grade.name, figures ? figures->boardPricePerM2 : std::nullopt});
        }
        return welmora::pricesBelowBoard(customer.pricing, prices);
    } catch (const StorageError&) {
        return {};
    }
}

CustomersModel::Requoted CustomersModel::requote(const std::string& productId)
{
    static std::mt19937 engine{std::random_device{}()};
    Requoted out;
    try {
        const CustomerStore store(m_database);
        out.requote = requoteAndSave(m_database, store, productId, m_clock(), engine());
    } catch (const StorageError& e) {
        out.message = {Severity::Error, std::string(kOperationFailedPrefix) + e.what()};
        return out;
    }
    load();
    out.message = {Severity::Success, "已按今日价格重新报价，新记录已保存"};
    return out;
}

std::string requoteSummary(const ProductRequote& requote, const std::string& oldDate)
{
    std::string text;
    if (requote.last.lastUnitPrice) {
        text = "旧价 " + formatFixed(*requote.last.lastUnitPrice, 2) + " 元/㎡";
        if (!oldDate.empty())
            text += "（" + oldDate + "）";
        text += " → ";
    }
    text += "新价 " + formatFixed(requote.record.unitPrice, 2) + " 元/㎡";
    if (requote.last.lastTotal)
        text += "，金额 " + formatFixed(*requote.last.lastTotal, 2) + " → " +
                formatFixed(requote.record.total, 2) + " 元";
    else
        text += "，金额 " + formatFixed(requote.record.total, 2) + " 元";
    if (requote.charge.minimumApplied)
        text += "（最低收费 " + formatFixed(requote.charge.total, 2) + " 元）";
    return text;
}

} // namespace welmora
