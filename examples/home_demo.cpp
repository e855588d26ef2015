// The home shell with the real history page over a sample database, rendered to PNGs (and shown in a
// window unless --png-only is given), to look at both at the narrow and the wide window size.
//   home_demo <output folder> [--png-only]
#include "core/parameter_form_value.h"
#include "features/history/history_page.h"
#include "features/home/home_shell.h"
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

namespace {

void fillSamples(AppDatabase& database)
{
    const CalcRecordStore store(database);
    const char* customers[] = {"王记纸品", "", "东门包装厂有限公司", "李", "恒达"};
    const char* materials[] = {"K=K", "A=A", "三层B瓦", "五层BC"};
    const char* notes[] = {"", "加急，周五前送到仓库，注意防潮，外箱印刷两色", "样品", ""};
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 36; ++i) {
        CalcRecord r;
        r.createdAt = now - i * 3'600'000LL * 7;
        r.id = std::to_string(r.createdAt) + "-" + std::to_string(i);
        r.topTab = tabTitle(i % 3 ? kBoardTab : kCartonTab);
        r.boxType = i % 4 ? "普通/平包箱型1" : "全包箱型";
        r.length = 30 + i % 5 * 10;
        r.width = 20 + i % 3 * 5;
        r.height = 10 + i % 4 * 2.5;
        r.quantity = 100 + i * 10;
        r.unitPrice = 2.5;
        r.material = materials[i % 4];
        r.total = r.quantity * r.unitPrice * 0.3;
        r.formulaText = "(长+宽)×2+3.5";
        if (*customers[i % 5])
            r.customer = customers[i % 5];
        r.note = notes[i % 4];
        store.insert(r);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const bool pngOnly = app.arguments().contains(QStringLiteral("--png-only"));
    QTemporaryDir folder;
    AppDatabase database(std::filesystem::path(folder.path().toStdString()) / AppDatabase::kFileName);
    fillSamples(database);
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
