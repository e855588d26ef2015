#pragma once

#include "core/base/local_time.h"
#include "core/base/user_message.h"
#include "core/corrugator/deckle_combine.h"
#include "core/records/history_filters.h"
#include "core/records/record_item.h"
#include "storage/record_table.h"
#include "storage/sql_row.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace welmora {

class AppDatabase;
class SettingsStore;

// The state and operations of the history page, without widgets.
// Data flow: start() reads the counters and the display unit, then reload() reads the first page of rows
// (the search words and the date range decide which) and the three totals from the database; scrolling
// asks for the next page (loadMore); ticks, filters, searches and tab switches change the state and emit
// rowsChanged()/selectionChanged(); every failure of the database or the settings store is caught here,
// leaves the shown state as it was and becomes a messageRequested() for the page's toast.
// Rows that cannot be read are skipped and counted (unreadableRows) rather than failing the list.
class HistoryModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::int64_t()>;
    using Counts = std::map<std::string, std::int64_t>;

    // Rows read at a time: the first page, and each page loaded as the list scrolls.
    static constexpr std::int64_t kPageSize = 300;

    struct Totals
    {
        double day = 0;
        double month = 0;
        double all = 0;
        // Records left out of each sum because their stored total is not finite.
        std::int64_t daySkipped = 0;
        std::int64_t monthSkipped = 0;
        std::int64_t allSkipped = 0;
    };

    HistoryModel(SettingsStore& settings, AppDatabase& database, Clock clock = systemClock(),
                 UtcOffset offset = systemUtcOffset(), QObject* parent = nullptr);

    // Counters, display unit, then reload. False when the rows could not be read.
    bool start();
    // Rows of the current tab and, on the records tab, the totals. On failure nothing changes.
    bool reload();

    const std::vector<RecordItem>& items() const { return m_items; }
    // Positions in items() of the rows the filters let through, in list order.
    const std::vector<std::size_t>& visibleRows() const { return m_visible; }
    const RecordItem& visibleItem(int row) const
    {
        return m_items.at(m_visible.at(static_cast<std::size_t>(row)));
    }
    // Every ticked row in list order, hidden ones included: what the export and the order sheet take.
    std::vector<RecordItem> selectedItems() const;
    const std::set<std::string>& selectedIds() const { return m_selectedIds; }
    LengthUnit displayUnit() const { return m_displayUnit; }
    // The offset the list's dates are shown in.
    const UtcOffset& utcOffset() const { return m_offset; }
    // "拼版": the two ticked records of one grade on one corrugator width, with the plant's settings, beside
    // their separate fits; or why not (core/corrugator/deckle_combine.h).
    Expected<CombinedReport> combineSelected() const;
    const Totals& totals() const { return m_totals; }
    bool allVisibleSelected() const { return m_allVisibleSelected; }
    const Counts& checkCounts() const { return m_checkCounts; }
    const Counts& customerCounts() const { return m_customerCounts; }
    bool showDrafts() const { return m_showDrafts; }

    // The search over all records: words (customer, material, note, size) and a range of local days,
    // both ends included. Changing either reads the first page again; the ticks stay.
    struct DateRange
    {
        std::optional<QDate> from;
        std::optional<QDate> to;
        bool operator==(const DateRange&) const = default;
    };
    void setSearch(const QString& text, const DateRange& range);
    const QString& searchText() const { return m_searchText; }
    const DateRange& dateRange() const { return m_dateRange; }
    bool searching() const;
    // Rows of the listing read so far, and how many it holds in all (records tab).
    std::int64_t rowsRead() const { return m_rowsRead; }
    std::int64_t totalRows() const { return m_totalRows; }
    bool canLoadMore() const { return !m_showDrafts && m_rowsRead < m_totalRows; }
    // The next page of the listing, appended to items(). False on failure or when nothing is left.
    bool loadMore();
    // The line that says what the list holds: how many rows are shown of how many, and how to see more.
    QString listNotice() const;

    // Rows of the current tab that could not be read, and their line ("3 条记录无法读取"; empty when none).
    const std::vector<UnreadableRow>& unreadableRows() const { return m_unreadable; }
    QString unreadableNotice() const;
    // Deletes the rows that could not be read, with the same undo as deleteSelected().
    bool deleteUnreadable();

    // What "删除" would take: every ticked row, and how many of them the list does not show now (hidden
    // by a column filter or outside the current search).
    struct DeletePlan
    {
        std::size_t count = 0;
        std::size_t hidden = 0;
    };
    DeletePlan deletePlan() const;
    // The question before deleting, with both numbers.
    static QString deleteQuestion(const DeletePlan& plan);
    // Puts back the rows of the last delete exactly as they were (same ids, same values) and ticks them
    // again. False when there is nothing to undo or it failed.
    bool undoDelete();
    bool canUndo() const { return m_undo.has_value(); }

    const HistoryFilters& filters() const { return m_filters; }
    // Sets (a value) or clears (nothing, "全部") a column's filter; the ticks stay.
    void setFilter(FilterColumn column, std::optional<std::string> value);
    std::vector<std::string> filterOptions(FilterColumn column) const;

    // The tab "记录" (false) or "草稿箱" (true). Switching clears the ticks and reloads.
    void setShowDrafts(bool drafts);
    // Ticks or unticks the row at a position of items(); ticking counts it.
    void toggleSelected(std::size_t itemIndex, bool value);
    // The select-all box: ticks or unticks every visible row; hidden rows keep their ticks.
    void toggleAllVisible(bool value);
    // "删除" after the user confirmed: deletes every ticked row of the current tab, hidden ones included,
    // keeps them for undoDelete() and offers the undo (undoOffered), then reloads.
    bool deleteSelected();
    // "清空" after the user confirmed: deletes every draft.
    bool clearDrafts();

    static Clock systemClock();

signals:
    // The rows, the visible rows or the totals changed.
    void rowsChanged();
    // Ticks or the select-all box changed; the rows are the same.
    void selectionChanged();
    void messageRequested(const welmora::UserMessage& message);
    // Rows were deleted; "撤销" (undoDelete) may be offered with this message.
    void undoOffered(const welmora::UserMessage& message);

private:
    template <class F> bool guarded(F&& action);
    void loadCounters();
    void loadDisplayUnit();
    void writeCounters();
    void count(const RecordItem& item, Counts& checks, Counts& customers) const;
    void refreshVisible();
    void refreshAllVisibleSelected();
    bool readRows(std::int64_t offset, std::int64_t limit, bool append);
    void rememberTicked(const RecordItem& item, bool ticked);

    SettingsStore& m_settings;
    AppDatabase& m_database;
    Clock m_clock;
    UtcOffset m_offset;

    std::vector<RecordItem> m_items;
    std::vector<std::size_t> m_visible;
    std::set<std::string> m_selectedIds;
    LengthUnit m_displayUnit = LengthUnit::cm;
    Totals m_totals;
    bool m_allVisibleSelected = false;
    Counts m_checkCounts;
    Counts m_customerCounts;
    HistoryFilters m_filters;
    bool m_showDrafts = false;

    QString m_searchText;
    DateRange m_dateRange;
    std::int64_t m_rowsRead = 0;
    std::int64_t m_totalRows = 0;
    // Why the last reading of the list failed (a lock another program held, …); empty once one succeeds.
    QString m_readError;
    std::vector<UnreadableRow> m_unreadable;
    // Ticked rows with their values, also those the current search does not list, so that the export,
    // the order sheet and the delete reach every ticked row.
    std::map<std::string, RecordValues> m_tickedRecords;
    struct Undo
    {
        bool drafts = false;
        std::vector<SqlRow> rows;
        std::map<std::string, RecordValues> ticked;
    };
    std::optional<Undo> m_undo;
};

} // namespace welmora
