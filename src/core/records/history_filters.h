#pragma once

#include "core/records/record_item.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace welmora {

// The three filterable columns of the history list.
enum class FilterColumn
{
    Customer,
    Size,
    Material,
};

// The active column filters; an empty optional means "全部" (no filter on that column).
struct HistoryFilters
{
    std::optional<std::string> customer = std::nullopt;
    std::optional<std::string> size = std::nullopt;
    std::optional<std::string> material = std::nullopt;

    std::optional<std::string>& of(FilterColumn column);
    const std::optional<std::string>& of(FilterColumn column) const;
    bool operator==(const HistoryFilters&) const = default;
};

// The value a row offers to a column's filter: the customer and size getters, the stored material.
const std::string& filterValue(const RecordItem& item, FilterColumn column);

// Whether the row passes every active filter (exact text comparison).
bool matchFilters(const RecordItem& item, const HistoryFilters& filters);

// Positions in `items` of the rows that pass the filters, in list order.
std::vector<std::size_t> visibleRecords(const std::vector<RecordItem>& items, const HistoryFilters& filters);

// The options of a column's filter menu: the column's values of the rows that pass the two other
// columns' filters, trimmed, blanks dropped, duplicates removed, sorted by code unit.
std::vector<std::string> sortedDistinct(const std::vector<RecordItem>& items, const HistoryFilters& filters,
                                        FilterColumn column);

} // namespace welmora
