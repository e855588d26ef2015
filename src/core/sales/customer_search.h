#pragma once

#include "core/sales/customer.h"
#include "core/sales/pinyin_initials.h"

#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// Finds customers as the user types: by any part of the name or short name (spaces and full/half-width
// ignored, ASCII letters in any case), by digits of a phone (dashes and spaces in the phone ignored),
// or by pinyin initials of the name or short name ("hddq" finds 华东电器). The keys are made once when
// the list is loaded, so a keystroke only compares texts.
class CustomerSearchIndex
{
public:
    struct Entry
    {
        std::string name; // customerSearchText of the name
        std::string shortName;
        std::string phoneDigits; // every phone's digits, "|"-separated
        std::vector<InitialMask> nameInitials;
        std::vector<InitialMask> shortInitials;
    };

    static Entry entryFor(const Customer& customer);

    void assign(const std::vector<Customer>& customers);
    void add(const Customer& customer);
    std::size_t size() const { return m_entries.size(); }

    // Positions (into the list given) of the customers that match, in list order; all for an empty
    // query. At most `limit` positions.
    std::vector<std::size_t> search(std::string_view query,
                                    std::size_t limit = static_cast<std::size_t>(-1)) const;
    static bool matches(const Entry& entry, std::string_view query);

private:
    std::vector<Entry> m_entries;
};

} // namespace welmora
