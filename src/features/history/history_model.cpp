#include "history_model.h"

#include "core/base/text_utils.h"
#include "core/records/record_search.h"
#include "core/units/units.h"
#include "storage/calc_record_store.h"
#include "storage/deckle_settings.h"
#include "storage/draft_record_store.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>
#include <cmath>
#include <cstdio>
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

template <class F> bool HistoryModel::guarded(F&& action)
{
    // The edge of every action: whatever the database or the settings store throws, the page keeps
    // what it shows and says what went wrong.
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << "[历史] 操作失败：" << QString::fromStdString(error.what());
        emit messageRequested(errorMessage(kOperationFailedPrefix + std::string(error.what())));
    } catch (...) {
        qWarning().noquote() << "[历史] 操作失败：未知错误";
        emit messageRequested(errorMessage(kOperationFailedPrefix + std::string("未知错误")));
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
    m_displayUnit = LengthUnit::cm;
    try {
        const auto global = m_settings.getJson(settings_keys::kGlobal);
        if (global && global->contains("displayUnit") && (*global)["displayUnit"].is_string()) {
            const std::string unit = (*global)["displayUnit"].get<std::string>();
            if (!trim(unit).empty())
                m_displayUnit = lengthUnitOrCm(unit);
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "[历史] 显示单位读取失败：" << QString::fromStdString(error.what());
    }
}

bool HistoryModel::reload()
{
    // As many rows as the list holds now, so that a reload keeps the place in a long list.
    return readRows(0, std::max<std::int64_t>(kPageSize, m_rowsRead), false);
}

bool HistoryModel::searching() const
{
    return !m_searchText.trimmed().isEmpty() || m_dateRange.from || m_dateRange.to;
}

bool HistoryModel::readRows(std::int64_t offset, std::int64_t limit, bool append)
{
    // A list that could not be read keeps the rows it showed and says why in its notice, instead of a
    // count of the rows it could not read ("共 0 条记录" after a lock error on the first reading).
    const bool read = guarded([&] {
        std::vector<RecordValues> records;
        std::vector<UnreadableRow> unreadable;
        std::int64_t rowsRead = 0;
        std::int64_t total = 0;
        Totals totals = append ? m_totals : Totals{};
        if (m_showDrafts) {
            RecordListing<DraftRecord> listing = DraftRecordStore(m_database).listing();
            for (const auto& draft : listing.records)
                records.push_back(RecordValues(draft));
            unreadable = std::move(listing.unreadable);
            rowsRead = static_cast<std::int64_t>(records.size() + unreadable.size());
            total = rowsRead;
        } else {
            const CalcRecordStore store(m_database);
            CalcRecordQuery query;
            query.terms = recordSearchTerms(m_searchText.toStdString());
            const auto midnight = [this](const QDate& day) {
                return localMidnight(day.year(), day.month(), day.day(), m_offset);
            };
            if (m_dateRange.from)
                query.fromCreatedAt = midnight(*m_dateRange.from);
            if (m_dateRange.to)
                query.toCreatedAt = midnight(m_dateRange.to->addDays(1));
            CalcRecordPage page = store.findPage(query, offset, limit);
            for (const auto& record : page.records)
                records.push_back(RecordValues(record));
            unreadable = std::move(page.unreadable);
            rowsRead = page.rowsRead;
            total = page.total;
            if (!append) {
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
        }
        std::vector<RecordItem> items;
        std::set<std::string> listed;
        if (append) {
            items = m_items;
            for (const auto& item : items)
                listed.insert(item.id());
        }
        items.reserve(items.size() + records.size());
        for (auto& record : records) {
            // A page read after rows were added elsewhere may repeat a row of the one before.
            if (!listed.insert(record.id).second)
                continue;
            const bool selected = m_selectedIds.count(record.id) > 0;
            if (selected)
                m_tickedRecords[record.id] = record;
            items.emplace_back(std::move(record), m_displayUnit, selected);
        }
        if (!append) {
            std::stable_sort(items.begin(), items.end(), [](const RecordItem& a, const RecordItem& b) {
                return a.record().createdAt > b.record().createdAt;
            });
        }
        m_items = std::move(items);
        m_totals = totals;
        if (append) {
            m_unreadable.insert(m_unreadable.end(), unreadable.begin(), unreadable.end());
            m_rowsRead += rowsRead;
        } else {
            m_unreadable = std::move(unreadable);
            m_rowsRead = rowsRead;
        }
        m_totalRows = total;
        m_readError.clear();
        refreshVisible();
        emit rowsChanged();
    });
    if (!read) {
        m_readError = QStringLiteral("记录读取失败，请稍后重试");
        emit rowsChanged();
    }
    return read;
}

bool HistoryModel::loadMore()
{
    if (!canLoadMore())
        return false;
    return readRows(m_rowsRead, kPageSize, true);
}

void HistoryModel::setSearch(const QString& text, const DateRange& range)
{
    if (text == m_searchText && range == m_dateRange)
        return;
    m_searchText = text;
    m_dateRange = range;
    // A new search starts again from its first page.
    m_rowsRead = 0;
    reload();
}

QString HistoryModel::listNotice() const
{
    if (!m_readError.isEmpty())
        return m_readError;
    if (m_showDrafts)
        return {};
    if (searching()) {
        QString text = QStringLiteral("找到 %1 条记录").arg(m_totalRows);
        if (m_rowsRead < m_totalRows)
            text += QStringLiteral("，已显示 %1 条，向下滚动加载更多").arg(m_rowsRead);
        return text;
    }
    if (m_rowsRead < m_totalRows)
        return QStringLiteral("已显示最新 %1 条，共 %2 条记录，向下滚动加载更多")
            .arg(m_rowsRead)
            .arg(m_totalRows);
    return QStringLiteral("共 %1 条记录").arg(m_totalRows);
}

QString HistoryModel::unreadableNotice() const
{
    if (m_unreadable.empty())
        return {};
    return QStringLiteral("%1 条记录无法读取").arg(m_unreadable.size());
}

std::vector<RecordItem> HistoryModel::selectedItems() const
{
    std::vector<RecordItem> rows;
    std::set<std::string> listed;
    for (const auto& item : m_items) {
        if (item.selected()) {
            rows.push_back(item);
            listed.insert(item.id());
        }
    }
    // Ticked rows that the current search does not list come too, in list order.
    for (const auto& [id, record] : m_tickedRecords) {
        if (!listed.count(id) && m_selectedIds.count(id))
            rows.emplace_back(record, m_displayUnit, true);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const RecordItem& a, const RecordItem& b) {
        return a.record().createdAt > b.record().createdAt;
    });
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
    m_tickedRecords.clear();
    m_allVisibleSelected = false;
    m_rowsRead = 0;
    for (auto& item : m_items)
        item.setSelected(false);
    if (!reload()) {
        // The other tab could not be read: show none of the old tab's rows under the new tab's name.
        m_items.clear();
        m_unreadable.clear();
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
    rememberTicked(item, value);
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
        rememberTicked(item, value);
    }
    m_allVisibleSelected = value;
    m_checkCounts = std::move(checks);
    m_customerCounts = std::move(customers);
    emit selectionChanged();
    if (counted)
        writeCounters();
}

void HistoryModel::rememberTicked(const RecordItem& item, bool ticked)
{
    if (ticked) {
        m_selectedIds.insert(item.id());
        m_tickedRecords[item.id()] = item.record();
    } else {
        m_selectedIds.erase(item.id());
        m_tickedRecords.erase(item.id());
    }
}

HistoryModel::DeletePlan HistoryModel::deletePlan() const
{
    DeletePlan plan;
    plan.count = m_selectedIds.size();
    std::size_t shown = 0;
    for (const std::size_t index : m_visible) {
        if (m_items[index].selected())
            ++shown;
    }
    plan.hidden = plan.count - std::min(plan.count, shown);
    return plan;
}

QString HistoryModel::deleteQuestion(const DeletePlan& plan)
{
    QString text = QStringLiteral("确定删除选中的 %1 条记录吗？").arg(plan.count);
    if (plan.hidden > 0)
        text += QStringLiteral("\n其中 %1 条不在当前列表中显示（被筛选或搜索条件隐藏）。").arg(plan.hidden);
    return text;
}

bool HistoryModel::deleteSelected()
{
    const std::vector<std::string> ids(m_selectedIds.begin(), m_selectedIds.end());
    std::vector<SqlRow> rows;
    const bool drafts = m_showDrafts;
    const bool deleted = guarded([&] {
        if (ids.empty())
            return;
        // The rows as stored, kept for the undo, then deleted.
        if (drafts) {
            const DraftRecordStore store(m_database);
            rows = store.storedRows(ids);
            store.deleteByIds(ids);
        } else {
            const CalcRecordStore store(m_database);
            rows = store.storedRows(ids);
            store.deleteByIds(ids);
        }
    });
    // A failed delete keeps the ticks, so the rows that are still there still look chosen.
    if (!deleted)
        return false;
    if (!rows.empty())
        m_undo = Undo{drafts, rows, m_tickedRecords};
    m_tickedRecords.clear();
    for (const auto& id : ids)
        m_selectedIds.erase(id);
    if (!reload()) {
        // The rows are gone from the file even though the list could not be read again.
        std::erase_if(m_items, [](const RecordItem& item) { return item.selected(); });
        refreshVisible();
        emit rowsChanged();
    }
    if (!rows.empty())
        emit undoOffered({Severity::Info, "已删除 " + std::to_string(rows.size()) + " 条记录"});
    return true;
}

bool HistoryModel::deleteUnreadable()
{
    std::vector<std::int64_t> rowids;
    for (const auto& row : m_unreadable)
        rowids.push_back(row.rowid);
    std::vector<SqlRow> rows;
    const bool drafts = m_showDrafts;
    const bool deleted = guarded([&] {
        if (rowids.empty())
            return;
        if (drafts) {
            const DraftRecordStore store(m_database);
            rows = store.storedRowsByRowid(rowids);
            store.deleteRows(rowids);
        } else {
            const CalcRecordStore store(m_database);
            rows = store.storedRowsByRowid(rowids);
            store.deleteRows(rowids);
        }
    });
    if (!deleted)
        return false;
    if (!rows.empty())
        m_undo = Undo{drafts, rows, {}};
    if (!reload()) {
        m_unreadable.clear();
        emit rowsChanged();
    }
    if (!rows.empty())
        emit undoOffered({Severity::Info, "已删除 " + std::to_string(rows.size()) + " 条无法读取的记录"});
    return true;
}

bool HistoryModel::undoDelete()
{
    if (!m_undo)
        return false;
    const Undo undo = std::move(*m_undo);
    m_undo.reset();
    const bool restored = guarded([&] {
        if (undo.drafts)
            DraftRecordStore(m_database).restoreRows(undo.rows);
        else
            CalcRecordStore(m_database).restoreRows(undo.rows);
    });
    if (!restored)
        return false;
    // The rows come back ticked, as they were before the delete.
    if (undo.drafts == m_showDrafts) {
        for (const auto& [id, record] : undo.ticked) {
            m_selectedIds.insert(id);
            m_tickedRecords[id] = record;
        }
    }
    reload();
    emit messageRequested({Severity::Info, "已恢复 " + std::to_string(undo.rows.size()) + " 条记录"});
    return true;
}

bool HistoryModel::clearDrafts()
{
    if (!guarded([this] { DraftRecordStore(m_database).deleteAll(); }))
        return false;
    m_selectedIds.clear();
    m_tickedRecords.clear();
    m_allVisibleSelected = false;
    if (!reload() && m_showDrafts) {
        m_items.clear();
        refreshVisible();
        emit rowsChanged();
    }
    emit messageRequested({Severity::Info, "草稿箱已清空"});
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

Expected<CombinedReport> HistoryModel::combineSelected() const
{
    std::vector<RecordValues> records;
    for (const RecordItem& item : selectedItems())
        records.push_back(item.record());
    DeckleSettings plant = defaultDeckleSettings();
    try {
        plant = loadDeckleSettings(m_settings);
    } catch (const std::exception& e) {
        // A damaged entry counts as absent, as the calculator reads it.
        std::fprintf(stderr, "[设置] 无法读取门幅设置：%s\n", e.what());
    }
    return combineRecords(records, plant, m_displayUnit);
}

} // namespace welmora
