#pragma once

#include "core/sales/company_profile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace welmora {

class AppDatabase;

// A quotation as it was made: its number, customer and time, the sheet's JSON (rows with their cells and
// prices as they were, the company block) and the PDF file written for it ("" when none was).
struct QuotationRecord
{
    std::string number;
    std::int64_t createdAt = 0; // milliseconds since the epoch
    std::string customer;
    long long totalFen = 0;
    std::string sheetJson;
    std::string pdfPath;

    bool operator==(const QuotationRecord&) const = default;
};

// Quotations and the company profile, in tables of their own beside the record tables (created on first
// use, so the record tables and the file's version stay as they are):
//  - "quotation_numbers": every number handed out, the local day and the next sequence of that day
//    ("20261215-001"), in one IMMEDIATE transaction, never reused, also after its quotation is deleted;
//  - "quotation_records": the quotation history;
//  - "company_profile": the one profile, as JSON, so that the window and `welmora quote` print the same
//    company block from the same database file.
class QuotationStore
{
public:
    static constexpr std::int64_t kListLimit = 500;

    explicit QuotationStore(AppDatabase& database);

    // The next number of `day` ("20261215"), recorded at once.
    std::string reserveNumber(const std::string& day, std::int64_t createdAtMillis) const;
    // Gives the number back when its document could not be written (releaseDayNumber).
    void releaseNumber(const std::string& number) const;

    // Stores the quotation, or replaces the one with its number (a re-export with a new file).
    void save(const QuotationRecord& record) const;
    void setPdfPath(const std::string& number, const std::string& pdfPath) const;
    std::optional<QuotationRecord> find(const std::string& number) const;
    // The newest kListLimit quotations, newest first. Columns are read loosely (a damaged value reads as
    // empty or 0), so one bad row never stops the list.
    std::vector<QuotationRecord> list() const;
    // True when a quotation was deleted.
    bool remove(const std::string& number) const;

    // The stored profile, or the defaults when none is stored or its text is not JSON.
    CompanyProfile companyProfile() const;
    void saveCompanyProfile(const CompanyProfile& profile) const;

private:
    SQLite::Database& db() const;

    AppDatabase& m_database;
};

} // namespace welmora
