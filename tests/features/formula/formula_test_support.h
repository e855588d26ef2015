#pragma once

#include "features/formula/formula_workspace.h"
#include "storage/app_database.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"
#include "storage/storage_error.h"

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

// Preferences in memory whose writes can be made to fail, as a full or locked store would.
class FlakyPreferences final : public PreferencesBackend
{
public:
    std::optional<std::string> text(const std::string& key) const override { return m_inner.text(key); }
    void setText(const std::string& key, const std::string& value) override
    {
        check();
        m_inner.setText(key, value);
    }
    std::optional<bool> boolean(const std::string& key) const override { return m_inner.boolean(key); }
    void setBoolean(const std::string& key, bool value) override
    {
        check();
        m_inner.setBoolean(key, value);
    }
    std::optional<std::vector<std::string>> textList(const std::string& key) const override
    {
        return m_inner.textList(key);
    }
    void setTextList(const std::string& key, const std::vector<std::string>& value) override
    {
        check();
        m_inner.setTextList(key, value);
    }
    bool contains(const std::string& key) const override { return m_inner.contains(key); }
    void remove(const std::string& key) override { m_inner.remove(key); }
    void clear() { m_inner = MemoryPreferencesBackend(); }

    bool failWrites = false;

private:
    void check() const
    {
        if (failWrites)
            throw PreferencesError("设置无法写入");
    }
    MemoryPreferencesBackend m_inner;
};

struct ToastSeen
{
    QString text;
    int seconds = 0;
    QColor background;
};

// A settings store in memory, a real database file in a temporary folder, a fixed clock and id.
class WorkspaceFixture : public ::testing::Test
{
protected:
    WorkspaceFixture()
        : settings(
              preferences,
              [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(kFixedNow)); }),
          database(std::filesystem::path(dir.path().toStdString()) / "quendra.db")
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
                         [this](const QString& text, int seconds, const QColor& background) {
                             toasts.push_back({text, seconds, background});
                         });
        return *workspace;
    }

    FormulaWorkspace& loaded()
    {
        makeWorkspace().loadInitialSettings();
        return *workspace;
    }

    Json stored(const char* key) const { return settings.getJson(key).value_or(Json()); }

    QTemporaryDir dir;
    FlakyPreferences preferences;
    SettingsStore settings;
    AppDatabase database;
    std::unique_ptr<FormulaWorkspace> workspace;
    std::vector<ToastSeen> toasts;
    int clockReads = 0;
};

} // namespace welmora::test
