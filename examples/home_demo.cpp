// The home shell with the real history page over a sample database, rendered to PNGs (and shown in a
// window unless --png-only is given), to look at both at the narrow and the wide window size.
//   home_demo <output folder> [--png-only]
#include "core/box/parameter_form_value.h"
#include "features/history/history_page.h"
#include "features/home/home_shell.h"
#include "sample_data.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"
#include "widgets/toast.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace welmora;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const bool pngOnly = app.arguments().contains(QStringLiteral("--png-only"));
    QTemporaryDir folder;
    AppDatabase database(std::filesystem::path(folder.path().toStdString()) / AppDatabase::kFileName);
    sample_data::insertCalcRecords(database, QDateTime::currentMSecsSinceEpoch(), 36, 0);
    MemoryPreferencesBackend backend;
    SettingsStore settings(backend);
    settings.setBool("ui.homeShell.showHistory", true);

    const auto makeShell = [&] {
        auto* shell = new HomeShell(
            settings,
            [](HomeShell&) {
                // The calculator lives in its own library; a stand-in is enough to see the shell.
                auto* label = new QLabel(QStringLiteral("计算页"));
                label->setAlignment(Qt::AlignCenter);
                return label;
            },
            [&](HomeShell& s) {
                return new HistoryPage(settings, database, [&s] { s.setShowHistory(false); });
            });
        return shell;
    };

    for (const int width : {420, 1280}) {
        settings.setBool("ui.homeShell.showHistory", true);
        HomeShell* shell = makeShell();
        shell->resize(width, width == 420 ? 820 : 800);
        shell->show();
        auto* page = qobject_cast<HistoryPage*>(shell->currentPage());
        page->model().toggleSelected(1, true);
        page->model().toggleSelected(3, true);
        page->generatePaperOrder();
        QApplication::processEvents();
        page->model().toggleSelected(1, false);
        page->model().toggleSelected(3, false);
        page->generatePaperOrder();
        QApplication::processEvents();
        shell->grab().save(QDir(out).filePath(QStringLiteral("history_%1.png").arg(width)));

        page->model().setFilter(FilterColumn::Customer, "王记纸品");
        page->model().toggleAllVisible(true);
        QApplication::processEvents();
        shell->grab().save(QDir(out).filePath(QStringLiteral("history_filtered_%1.png").arg(width)));

        page->draftsTab()->click();
        QApplication::processEvents();
        shell->grab().save(QDir(out).filePath(QStringLiteral("history_drafts_%1.png").arg(width)));

        shell->openManual();
        QApplication::processEvents();
        shell->grab().save(QDir(out).filePath(QStringLiteral("manual_%1.png").arg(width)));
        shell->popPage();
        shell->setShowHistory(false);
        QApplication::processEvents();
        shell->grab().save(QDir(out).filePath(QStringLiteral("shell_calculator_%1.png").arg(width)));
        if (pngOnly)
            delete shell;
    }
    if (pngOnly)
        return 0;
    return QApplication::exec();
}
