// Renders the calculator page at several widths and the parameter window to PNG files, to look at the
// layout without starting the program: formula_demo <folder> [width ...].
#include "features/formula/formula_page.h"
#include "features/formula/formula_workspace.h"
#include "features/formula/parameter_window.h"
#include "storage/app_database.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

// Takes pictures of the calculator page, one per width, and then of the parameter window, printing
// the path of each file it saves. Each width gets a new page over the same in-memory settings and
// the same temporary database. Events are processed before each grab, since nothing else runs the
// event loop here and pending layout work would otherwise be missing from the picture.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    QApplication::setFont(font);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QList<int> widths;
    for (int i = 2; i < argc; ++i)
        widths << QString::fromLocal8Bit(argv[i]).toInt();
    if (widths.isEmpty())
        widths = {420, 899, 1280};

    // Declared before the database, so it is destroyed after it: the folder goes only once the
    // database object is gone.
    QTemporaryDir dir;
    welmora::MemoryPreferencesBackend preferences;
    welmora::SettingsStore settings(preferences);
    welmora::AppDatabase database(std::filesystem::path(dir.path().toStdString()) / "quendra.db");
    for (int width : widths) {
        welmora::FormulaPage page(settings, database, {});
        page.resize(width, 1000);
        page.show();
        QApplication::processEvents();
        // The test compares values, not positions: a width given twice shows the toast on both
        // passes if it is also the last one.
        if (width == widths.last())
            page.showToast({welmora::Severity::Error, "数据错误：长不能小于宽"});
        QApplication::processEvents();
        const QString path = folder + QStringLiteral("/formula_page_%1.png").arg(width);
        page.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    }
    welmora::ParameterFormValue value = welmora::defaultParameterValue(0);
    value.userName = "";
    welmora::ParameterWindow window(QStringLiteral("demo"), value);
    window.setupWindow();
    QApplication::processEvents();
    const QString path = folder + QStringLiteral("/parameter_window.png");
    window.grab().save(path);
    std::printf("%s\n", qPrintable(path));
    return 0;
}
