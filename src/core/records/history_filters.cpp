#include "core/records/history_filters.h"

#include "core/base/text_utils.h"

#include <algorithm>

namespace welmora {

std::optional<std::string>& HistoryFilters::of(FilterColumn column)
{
    switch (column) {
    case FilterColumn::Customer:
        return customer;
    case FilterColumn::Size:
        return size;
    case FilterColumn::Material:
        break;
    }
    return material;
}

const std::optional<std::string>& HistoryFilters::of(FilterColumn column) const
{
    return const_cast<HistoryFilters*>(this)->of(column);
}

const std::string& filterValue(const RecordItem& item, FilterColumn column)
{
    switch (column) {
    case FilterColumn::Customer:
        return item.customer();
    case FilterColumn::Size:
        return item.size();
    case FilterColumn::Material:
        break;
    }
    return item.record().material;
}

bool matchFilters(const RecordItem& item, const HistoryFilters& filters)
{
    for (const auto column : {FilterColumn::Customer, FilterColumn::Size, FilterColumn::Material}) {
        const auto& wanted = filters.of(column);
        if (wanted && filterValue(item, column) != *wanted)
            return false;
    }
    return true;
}

std::vector<std::size_t> visibleRecords(const std::vector<RecordItem>& items, const HistoryFilters& filters)
{
    std::vector<std::size_t> rows;
    rows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (matchFilters(items[i], filters))
            rows.push_back(i);
    }
    return rows;
}

std::vector<std::string> sortedDistinct(const std::vector<RecordItem>& items, const HistoryFilters& filters,
                                        FilterColumn column)
{
    // A column's own filter must not narrow its menu, or the user could never switch to another value.
    HistoryFilters others = filters;
    others.of(column).reset();
    std::vector<std::string> values;
    for (const auto& item : items) {
        if (!matchFilters(item, others))
            continue;
        std::string value = trim(filterValue(item, column));
        if (!value.empty())
            values.push_back(std::move(value));
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace welmora
