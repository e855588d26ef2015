#pragma once

#include "core/history_filters.h"
#include "core/local_time.h"
#include "core/record_item.h"

#include <QColor>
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
// Data flow: start() reads the counters and the display unit, then reload() reads the rows and the
// three totals from the database; ticks, filters and tab switches change the state and emit
// rowsChanged()/selectionChanged(); every failure of the database or the settings store is caught here,
// leaves the shown state as it was and becomes a messageRequested() for the page's toast.
class HistoryModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::int64_t()>;
    using Counts = std::map<std::string, std::int64_t>;

    static constexpr int kErrorSeconds = 3;
    static inline const QColor kErrorColour{0xB5, 0x46, 0x46};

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
    const std::string& displayUnit() const { return m_displayUnit; }
    const Totals& totals() const { return m_totals; }
    bool allVisibleSelected() const { return m_allVisibleSelected; }
    const Counts& checkCounts() const { return m_checkCounts; }
    const Counts& customerCounts() const { return m_customerCounts; }
    bool showDrafts() const { return m_showDrafts; }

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
    // "删除": deletes every ticked row of the current tab, hidden ones included, then reloads.
    bool deleteSelected();
    // "清空" after the user confirmed: deletes every draft.
    bool clearDrafts();

    static Clock systemClock();
    static UtcOffset systemUtcOffset();

signals:
    // The rows, the visible rows or the totals changed.
    void rowsChanged();
    // Ticks or the select-all box changed; the rows are the same.
    void selectionChanged();
    void messageRequested(const QString& text, int seconds, const QColor& background);

private:
    template <class F> bool guarded(F&& action);
    void loadCounters();
    void loadDisplayUnit();
    void writeCounters();
    void count(const RecordItem& item, Counts& checks, Counts& customers) const;
    void refreshVisible();
    void refreshAllVisibleSelected();

    SettingsStore& m_settings;
    AppDatabase& m_database;
    Clock m_clock;
    UtcOffset m_offset;

    std::vector<RecordItem> m_items;
    std::vector<std::size_t> m_visible;
    std::set<std::string> m_selectedIds;
    std::string m_displayUnit = "cm";
    Totals m_totals;
    bool m_allVisibleSelected = false;
    Counts m_checkCounts;
    Counts m_customerCounts;
    HistoryFilters m_filters;
    bool m_showDrafts = false;
};

} // namespace welmora
