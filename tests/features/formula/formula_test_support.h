#pragma once

#include "features/formula/formula_workspace.h"
#include "storage/app_database.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"
#include "storage/storage_error.h"
#include "support/failing_preferences.h"
#include "support/temp_database.h"
#include "widgets/toast.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace welmora::test {

inline constexpr std::int64_t kFixedNow = 1700000000000;
inline constexpr std::uint32_t kFixedRandom = 4294967295u;

// What the page's message bar shows for a message: its text, for how long, on which colour.
struct ToastSeen
{
    QString text;
    int seconds = 0;
    QColor background;
};

inline ToastSeen toastSeen(const UserMessage& message)
{
    return {QString::fromStdString(message.text), Toast::secondsFor(message.severity),
            Toast::backgroundFor(message.severity)};
}

inline const QColor kToastAlertRed{0xB5, 0x46, 0x46};
inline const QColor kToastDark{0x32, 0x32, 0x38};

// A settings store in memory, a real database file in a temporary folder, a fixed clock and id.
class WorkspaceFixture : public ::testing::Test
{
protected:
    WorkspaceFixture()
        : settings(preferences,
                   [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(kFixedNow)); })
    {}

    FormulaWorkspace& makeWorkspace()
    {
        workspace = std::make_unique<FormulaWorkspace>(settings, database);
        workspace->setClock([this] {
            ++clockReads;
            return kFixedNow;
        });
        workspace->setRandomSource([] { return kFixedRandom; });
        QObject::connect(workspace.get(), &FormulaWorkspace::toastRequested, workspace.get(),
                         [this](const UserMessage& message) { toasts.push_back(toastSeen(message)); });
        return *workspace;
    }

    FormulaWorkspace& loaded()
    {
        makeWorkspace().loadInitialSettings();
        return *workspace;
    }

    Json stored(const char* key) const { return settings.getJson(key).value_or(Json()); }

    support::TempDatabase temp;
    support::FailingPreferences preferences; // its writes fail with "设置无法写入" while failWrites is set
    SettingsStore settings;
    AppDatabase& database = temp.database();
    std::unique_ptr<FormulaWorkspace> workspace;
    std::vector<ToastSeen> toasts;
    int clockReads = 0;
};

} // namespace welmora::test
