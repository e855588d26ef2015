#pragma once

#include "core/base/local_time.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/draft_record_store.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"

#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace welmora::testing {

inline constexpr std::int64_t kChinaOffset = 8 * 3600;
inline constexpr std::int64_t kDayMs = 86'400'000;
// 2024-03-07 00:00 at UTC+8.
inline constexpr std::int64_t kMarch7 = 1709740800000;

inline CalcRecord makeRecord(const std::string& id, std::int64_t createdAt, double total,
                             std::optional<std::string> customer = "A", std::string material = "K=K",
                             double length = 30)
{
    CalcRecord r;
    r.id = id;
    r.createdAt = createdAt;
    r.topTab = "纸板公式";
    r.boxType = "普通/平包箱型1";
    r.length = length;
    r.width = 20;
    r.height = 10;
    r.quantity = 100;
    r.unitPrice = 2.5;
    r.material = std::move(material);
    r.total = total;
    r.formulaText = "(长+宽)×2";
    r.customer = std::move(customer);
    return r;
}

// A real database file in a fresh folder, an in-memory settings store and a fixed clock in UTC+8.
class HistoryFixture : public ::testing::Test
{
protected:
    HistoryFixture()
        : database(std::make_unique<AppDatabase>(std::filesystem::path(folder.path().toStdString()) /
                                                 "quendra.db")),
          settings(backend)
    {}

    void insert(const CalcRecord& record) { CalcRecordStore(*database).insert(record); }
    void insertDraft(const CalcRecord& record)
    {
        DraftRecord draft;
        static_cast<RecordValues&>(draft) = record;
        DraftRecordStore(*database).insert(draft);
    }
    // Another connection to the same file, as a second process would have.
    void runSql(const std::string& sql)
    {
        SQLite::Database other(database->filePath().string(), SQLite::OPEN_READWRITE);
        other.exec(sql);
    }
    std::function<std::int64_t()> clock() const
    {
        return [this] { return now; };
    }
    static UtcOffset offset() { return fixedUtcOffset(kChinaOffset); }

    QTemporaryDir folder;
    std::unique_ptr<AppDatabase> database;
    MemoryPreferencesBackend backend;
    SettingsStore settings;
    std::int64_t now = kMarch7 + 10 * 3600 * 1000LL;
};

} // namespace welmora::testing
