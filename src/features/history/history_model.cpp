#include "history_model.h"

#include "core/text_utils.h"
#include "core/units.h"
#include "storage/calc_record_store.h"
#include "storage/draft_record_store.h"
#include "storage/record_conversion.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QDateTime>
#include <QDebug>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace welmora {

namespace {

HistoryModel::Counts readCounts(const SettingsStore& settings, const char* key)
{
    HistoryModel::Counts counts;
    const auto stored = settings.getJson(key);
    if (!stored)
        return counts;
    for (const auto& [name, value] : stored->items()) {
        if (value.is_number_integer()) {
            counts[name] = value.get<std::int64_t>();
        } else if (value.is_number_float()) {
            const double whole = std::trunc(value.get<double>());
            if (std::isfinite(whole) && std::abs(whole) < 9.2e18)
                counts[name] = static_cast<std::int64_t>(whole);
        }
    }
    return counts;
}

Json countsJson(const HistoryModel::Counts& counts)
{
    Json object = Json::object();
    for (const auto& [name, value] : counts)
        object[name] = value;
    return object;
}

} // namespace

HistoryModel::HistoryModel(SettingsStore& settings, AppDatabase& database, Clock clock, UtcOffset offset,
                           QObject* parent)
    : QObject(parent), m_settings(settings), m_database(database), m_clock(std::move(clock)),
      m_offset(std::move(offset))
{}

HistoryModel::Clock HistoryModel::systemClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

UtcOffset HistoryModel::systemUtcOffset()
{
    return [](std::int64_t utcMillis) -> std::int64_t {
        return QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMillis, Qt::UTC));
    };
}

template <class F> bool HistoryModel::guarded(F&& action)
{
    // The edge of every action: whatever the database or the settings store throws, the page keeps
    // what it shows and says what went wrong.
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << "[历史] 操作失败：" << QString::fromStdString(error.what());
        emit messageRequested(QStringLiteral("操作失败：") + QString::fromStdString(error.what()),
                              kErrorSeconds, kErrorColour);
    } catch (...) {
        qWarning().noquote() << "[历史] 操作失败：未知错误";
        emit messageRequested(QStringLiteral("操作失败：未知错误"), kErrorSeconds, kErrorColour);
    }
    return false;
}

bool HistoryModel::start()
{
    loadCounters();
    loadDisplayUnit();
    return reload();
}

void HistoryModel::loadCounters()
{
    // Unreadable counters only lose tallies, so they start empty rather than stop the page.
    for (auto [key, counts] : {std::pair{settings_keys::kHistoryCheckCounts, &m_checkCounts},
                               std::pair{settings_keys::kHistoryCustomerCounts, &m_customerCounts}}) {
        try {
            *counts = readCounts(m_settings, key);
        } catch (const std::exception& error) {
            qWarning().noquote() << "[历史] 计数读取失败：" << QString::fromStdString(error.what());
            counts->clear();
        }
    }
}

void HistoryModel::loadDisplayUnit()
{
    m_displayUnit = "cm";
    try {
        const auto global = m_settings.getJson(settings_keys::kGlobal);
        if (global && global->contains("displayUnit") && (*global)["displayUnit"].is_string()) {
            const std::string unit = (*global)["displayUnit"].get<std::string>();
            if (!trim(unit).empty())
                m_displayUnit = normalizeDisplayUnit(unit);
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "[历史] 显示单位读取失败：" << QString::fromStdString(error.what());
    }
}

bool HistoryModel::reload()
{
    return guarded([this] {
        std::vector<RecordValues> records;
        Totals totals;
        if (m_showDrafts) {
            for (const auto& draft : DraftRecordStore(m_database).list())
                records.push_back(toRecordValues(draft));
        } else {
            const CalcRecordStore store(m_database);
            for (const auto& record : store.list(CalcRecordStore::kHistoryLimit))
                records.push_back(toRecordValues(record));
            const TotalsRanges ranges = totalsRanges(m_clock(), m_offset);
            const auto day = store.totalSum({ranges.today, ranges.tomorrow});
            const auto month = store.totalSum({ranges.monthStart, ranges.tomorrow});
            const auto all = store.totalSum();
            totals.day = day.amount;
            totals.month = month.amount;
            totals.all = all.amount;
            totals.daySkipped = day.skipped;
            totals.monthSkipped = month.skipped;
            totals.allSkipped = all.skipped;
        }
        std::vector<RecordItem> items;
        items.reserve(records.size());
        for (auto& record : records) {
            const bool selected = m_selectedIds.count(record.id) > 0;
            items.emplace_back(std::move(record), m_displayUnit, selected);
        }
        std::stable_sort(items.begin(), items.end(), [](const RecordItem& a, const RecordItem& b) {
            return a.record().createdAt > b.record().createdAt;
        });
        m_items = std::move(items);
        m_totals = totals;
        refreshVisible();
        emit rowsChanged();
    });
}

std::vector<RecordItem> HistoryModel::selectedItems() const
{
    std::vector<RecordItem> rows;
    for (const auto& item : m_items) {
        if (item.selected())
            rows.push_back(item);
    }
    return rows;
}

void HistoryModel::setFilter(FilterColumn column, std::optional<std::string> value)
{
    if (m_filters.of(column) == value)
        return;
    m_filters.of(column) = std::move(value);
    refreshVisible();
    emit rowsChanged();
}

std::vector<std::string> HistoryModel::filterOptions(FilterColumn column) const
{
    return sortedDistinct(m_items, m_filters, column);
}

void HistoryModel::setShowDrafts(bool drafts)
{
    if (m_showDrafts == drafts)
        return;
    m_showDrafts = drafts;
    m_selectedIds.clear();
    m_allVisibleSelected = false;
    for (auto& item : m_items)
        item.setSelected(false);
    if (!reload()) {
        // The other tab could not be read: show none of the old tab's rows under the new tab's name.
        m_items.clear();
        m_totals = {};
        refreshVisible();
        emit rowsChanged();
    }
}

void HistoryModel::count(const RecordItem& item, Counts& checks, Counts& customers) const
{
    ++checks[recordSignature(item.record())];
    const std::string customer = item.record().customer ? trim(*item.record().customer) : std::string();
    if (!customer.empty())
        ++customers[customer];
}

void HistoryModel::writeCounters()
{
    guarded([this] {
        m_settings.setJson(settings_keys::kHistoryCheckCounts, countsJson(m_checkCounts));
        m_settings.setJson(settings_keys::kHistoryCustomerCounts, countsJson(m_customerCounts));
    });
}

void HistoryModel::toggleSelected(std::size_t itemIndex, bool value)
{
    if (itemIndex >= m_items.size())
        return;
    RecordItem& item = m_items[itemIndex];
    if (item.selected() == value)
        return;
    item.setSelected(value);
    if (value)
        m_selectedIds.insert(item.id());
    else
        m_selectedIds.erase(item.id());
    refreshAllVisibleSelected();
    emit selectionChanged();
    if (value) {
        count(item, m_checkCounts, m_customerCounts);
        writeCounters();
    }
}

void HistoryModel::toggleAllVisible(bool value)
{
    if (m_visible.empty()) {
        m_allVisibleSelected = false;
        emit selectionChanged();
        return;
    }
    Counts checks = m_checkCounts;
    Counts customers = m_customerCounts;
    bool counted = false;
    for (const std::size_t index : m_visible) {
        RecordItem& item = m_items[index];
        if (value && !item.selected()) {
            count(item, checks, customers);
            counted = true;
        }
        item.setSelected(value);
        if (value)
            m_selectedIds.insert(item.id());
        else
            m_selectedIds.erase(item.id());
    }
    m_allVisibleSelected = value;
    m_checkCounts = std::move(checks);
    m_customerCounts = std::move(customers);
    emit selectionChanged();
    if (counted)
        writeCounters();
}

bool HistoryModel::deleteSelected()
{
    std::vector<std::string> ids;
    for (const auto& item : m_items) {
        if (item.selected())
            ids.push_back(item.id());
    }
    const bool deleted = guarded([&] {
        if (m_showDrafts)
            DraftRecordStore(m_database).deleteByIds(ids);
        else
            CalcRecordStore(m_database).deleteByIds(ids);
    });
    // A failed delete keeps the ticks, so the rows that are still there still look chosen.
    if (!deleted)
        return false;
    for (const auto& id : ids)
        m_selectedIds.erase(id);
    if (!reload()) {
        // The rows are gone from the file even though the list could not be read again.
        std::erase_if(m_items, [](const RecordItem& item) { return item.selected(); });
        refreshVisible();
        emit rowsChanged();
    }
    return true;
}

bool HistoryModel::clearDrafts()
{
    if (!guarded([this] { DraftRecordStore(m_database).deleteAll(); }))
        return false;
    m_selectedIds.clear();
    m_allVisibleSelected = false;
    if (!reload() && m_showDrafts) {
        m_items.clear();
        refreshVisible();
        emit rowsChanged();
    }
    emit messageRequested(QStringLiteral("草稿箱已清空"), 2, QColor());
    return true;
}

void HistoryModel::refreshVisible()
{
    m_visible = visibleRecords(m_items, m_filters);
    refreshAllVisibleSelected();
}

void HistoryModel::refreshAllVisibleSelected()
{
    m_allVisibleSelected =
        !m_visible.empty() && std::all_of(m_visible.begin(), m_visible.end(),
                                          [this](std::size_t i) { return m_items[i].selected(); });
}

} // namespace welmora
