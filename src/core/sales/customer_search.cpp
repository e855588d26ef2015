#include "core/sales/customer_search.h"

#include "core/sales/customer_name.h"
#include "core/sales/pinyin_initials.h"

namespace welmora {

namespace {

struct Query
{
    std::string text;     // customerSearchText
    std::string digits;   // the digits, when the query is digits (with dashes or spaces) only
    bool letters = false; // letters and digits only: may be initials
    std::vector<InitialMask> masks;
};

Query readQuery(std::string_view raw)
{
    Query q;
    q.text = customerSearchText(raw);
    bool onlyDigits = !q.text.empty();
    q.letters = !q.text.empty();
    for (const char c : q.text) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = c >= 'a' && c <= 'z';
        if (digit)
            q.digits.push_back(c);
        else if (c != '-' && c != '+')
            onlyDigits = false;
        if (!digit && !letter)
            q.letters = false;
    }
    if (!onlyDigits)
        q.digits.clear();
    if (q.letters) {
        for (const char c : q.text)
            q.masks.push_back(initialMask(c));
    }
    return q;
}

bool matchesQuery(const CustomerSearchIndex::Entry& entry, const Query& q)
{
    if (q.text.empty())
        return true;
    if (entry.name.find(q.text) != std::string::npos || entry.shortName.find(q.text) != std::string::npos)
        return true;
    if (!q.digits.empty() && q.digits.size() >= 3 && entry.phoneDigits.find(q.digits) != std::string::npos)
        return true;
    return q.letters && (initialMasksContain(entry.nameInitials, q.masks) ||
                         initialMasksContain(entry.shortInitials, q.masks));
}

} // namespace

CustomerSearchIndex::Entry CustomerSearchIndex::entryFor(const Customer& customer)
{
    Entry entry;
    entry.name = customerSearchText(customer.name);
    entry.shortName = customerSearchText(customer.shortName);
    for (const auto& contact : customer.contacts) {
        std::string digits;
        for (const char c : customerNameKey(contact.phone)) {
            if (c >= '0' && c <= '9')
                digits.push_back(c);
        }
        if (!digits.empty())
            entry.phoneDigits += (entry.phoneDigits.empty() ? "" : "|") + digits;
    }
    entry.nameInitials = pinyinInitialMasks(customer.name);
    entry.shortInitials = pinyinInitialMasks(customer.shortName);
    return entry;
}

void CustomerSearchIndex::assign(const std::vector<Customer>& customers)
{
    m_entries.clear();
    m_entries.reserve(customers.size());
    for (const auto& c : customers)
        m_entries.push_back(entryFor(c));
}

void CustomerSearchIndex::add(const Customer& customer)
{
    m_entries.push_back(entryFor(customer));
}

bool CustomerSearchIndex::matches(const Entry& entry, std::string_view query)
{
    return matchesQuery(entry, readQuery(query));
}

std::vector<std::size_t> CustomerSearchIndex::search(std::string_view query, std::size_t limit) const
{
    const Query q = readQuery(query);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < m_entries.size() && out.size() < limit; ++i) {
        if (matchesQuery(m_entries[i], q))
            out.push_back(i);
    }
    return out;
}

} // namespace welmora
