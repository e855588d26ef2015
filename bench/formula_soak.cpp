// Soak run of the calculator: N calculate-and-save cycles (default 10,000) through the shown calculator
// page (off screen), each a new length typed and "计算" pressed, with the event loop turning between
// cycles as it does for a user. Prints the resident set size after a warm-up and at the end, the growth,
// and checks that the history then lists the newest 300 records, newest first.
// Usage: formula_soak [cycles]. Not part of the test suite.
#include "features/formula/formula_page.h"
#include "features/formula/formula_workspace.h"
#include "features/history/history_page.h"
#include "storage/app_database.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace welmora;

namespace {

// VmRSS of this process in KiB.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long value = 0;
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataRoot;
    if (qEnvironmentVariableIsEmpty("WELMORA_DATA_ROOT"))
        qputenv("WELMORA_DATA_ROOT", dataRoot.path().toUtf8());
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? std::stoi(argv[1]) : 10000;
    constexpr int kWarmUp = 200;

    QTemporaryDir dir;
    MemoryPreferencesBackend preferences;
    SettingsStore settings(preferences);
    AppDatabase database(std::filesystem::path(dir.path().toStdString()) / "quendra.db");
    FormulaPage page(settings, database, [] {});
    page.resize(1280, 800);
    page.show();
    QApplication::processEvents();
    FormulaWorkspace& workspace = page.workspace();
    workspace.setSaveToRecord(true);

    int saved = 0;
    int failed = 0;
    QObject::connect(&workspace, &FormulaWorkspace::toastRequested, [&](const welmora::UserMessage& message) {
        if (message.text == "已保存到记录")
            ++saved;
        else
            ++failed, std::fprintf(stderr, "toast: %s\n", message.text.c_str());
    });

    auto cycle = [&](int i) {
        workspace.setInput(FormulaInput::length, std::to_string(40 + i % 30));
        workspace.setInput(FormulaInput::note, "soak-" + std::to_string(i));
        workspace.onCalculatePressed();
        QApplication::processEvents();
    };
    for (int i = 0; i < kWarmUp; ++i)
        cycle(i);
    const long startKiB = residentKiB();
    const long long startSqliteKiB = sqlite3_memory_used() / 1024;
    QElapsedTimer clock;
    clock.start();
    // Resident size every tenth of the run: a leak keeps climbing, a cache levels off.
    std::vector<long> checkpoints;
    for (int i = kWarmUp; i < kWarmUp + cycles; ++i) {
        cycle(i);
        if ((i - kWarmUp + 1) % std::max(1, cycles / 10) == 0)
            checkpoints.push_back(residentKiB());
    }
    const qint64 elapsed = clock.elapsed();
    QApplication::processEvents();
    const long endKiB = residentKiB();
    const long long endSqliteKiB = sqlite3_memory_used() / 1024;

    // The history lists the newest 300, newest first.
    HistoryPage history(settings, database, [] {});
    history.resize(1280, 800);
    history.show();
    history.start();
    QApplication::processEvents();
    const auto& items = history.model().items();
    bool listOk = items.size() == 300;
    for (std::size_t k = 0; listOk && k < items.size(); ++k)
        listOk = items[k].note() == "soak-" + std::to_string(kWarmUp + cycles - 1 - static_cast<int>(k));

    const double growth = 100.0 * static_cast<double>(endKiB - startKiB) / static_cast<double>(startKiB);
    std::printf("cycles %d (after %d warm-up), saved %d, failed %d, %.2f ms per cycle\n", cycles, kWarmUp,
                saved, failed, static_cast<double>(elapsed) / cycles);
    std::printf("RSS start %ld KiB, end %ld KiB, growth %+.2f %%\n", startKiB, endKiB, growth);
    // SQLite's page cache fills up to its bounded size while the table grows; it is part of the growth above.
    std::printf("SQLite heap start %lld KiB, end %lld KiB; RSS growth without it %+.2f %%\n", startSqliteKiB,
                endSqliteKiB,
                100.0 * static_cast<double>((endKiB - startKiB) - (endSqliteKiB - startSqliteKiB)) /
                    static_cast<double>(startKiB));
    std::printf("RSS every %d cycles (KiB):", std::max(1, cycles / 10));
    for (long kib : checkpoints)
        std::printf(" %ld", kib);
    std::printf("\n");
    std::printf("history: %zu rows, newest 300 in order: %s\n", items.size(), listOk ? "yes" : "NO");
    return listOk && failed == 0 && saved == kWarmUp + cycles ? 0 : 1;
}
