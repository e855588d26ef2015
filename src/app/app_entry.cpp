#include "app_entry.h"

#include "child_route_registry.h"
#include "child_routes.h"
#include "core/entry_arguments.h"
#include "desktop_window.h"
#include "features/formula/formula_page.h"
#include "features/formula/formula_workspace.h"
#include "features/formula/parameter_window.h"
#include "first_frame_probe.h"
#include "host_window_hook.h"
#include "main_page.h"
#include "main_window_watch.h"
#include "message_handler.h"
#include "platform/child_channel.h"
#include "platform/keychain_secret_store.h"
#include "platform/process_window_facility.h"
#include "platform/qsettings_backend.h"
#include "platform/standard_folders.h"
#include "qt_translations.h"
#include "quendra_app.h"
#include "services/modal_window_service.h"
#include "storage/app_database.h"
#include "storage/settings_store.h"
#include "theme.h"
#include "widgets/focus_ring.h"
#include "widgets/toast.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <cstdio>
#include <memory>

namespace welmora {

namespace {

// Checks that SQLite works before any window touches the database, and points the database at the
// per-user application data folder.
void prepareDatabase()
{
    try {
        SQLite::Database check(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        check.exec("SELECT 1");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[启动] SQLite 不可用：%s\n", e.what());
    }
    AppDatabase::setDefaultFolder(StandardFolders::appDataDir().toStdString());
}

// The child probe: once the main window has drawn, opens the child window the way the user does and
// quits when it has gone (the child quits after its own first frame).
void openProbedChild(QWidget* window, ProcessWindowFacility& facility, const std::string& route)
{
    auto* page = window->findChild<FormulaPage*>();
    if (route != ParameterWindow::kRoute || !page) {
        std::fprintf(stderr, "[启动] 无法打开子窗口 %s\n", route.c_str());
        QCoreApplication::exit(1);
        return;
    }
    QObject::connect(&facility, &MultiWindowFacility::windowsChanged, &facility, [&facility] {
        const std::optional<QStringList> ids = facility.windowIds();
        if (ids && ids->isEmpty())
            QCoreApplication::exit(0);
    });
    QTimer::singleShot(30000, &facility, [route] {
        std::fprintf(stderr, "[启动] 子窗口 %s 没有画出首帧\n", route.c_str());
        QCoreApplication::exit(1);
    });
    qputenv(FirstFrameProbe::kOpenedAtVariable, QByteArray::number(FirstFrameProbe::nowNs()));
    page->workspace().openParameterDialog();
}

int runChildWindow(QApplication& app, EntryArguments entry)
{
    FirstFrameProbe::markOpenedByMain();
    prepareDatabase();

    // The channel comes first: the window's arguments travel over it, not on the command line.
    ChildChannel& channel = ChildChannel::instance();
    const bool connected = channel.connectToMain();
    if (connected && channel.hasMain() && !entry.hasArgText) {
        const Expected<std::string> argText = channel.fetchArguments(QString::fromStdString(entry.windowId));
        if (!argText) {
            // The main window sees the error exit and tells the user; nothing is shown here.
            std::fprintf(stderr, "[窗口] 子窗口 %s 无法取得参数：%s\n", entry.windowId.c_str(),
                         argText.error().c_str());
            return 1;
        }
        entry = parseEntryArguments({kMultiWindowArgument, entry.windowId, *argText});
    }

    std::unique_ptr<QWidget> window(createChildWindow(entry));
    const bool known = window != nullptr;
    if (!window) {
        // An unknown route still starts, as an empty page of zero size.
        window = std::make_unique<QWidget>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->resize(0, 0);
        window->show();
    }
    std::fprintf(stderr, "[窗口] 子窗口 id=%s route=%s%s\n", entry.windowId.c_str(), entry.route.c_str(),
                 known ? "" : "（空页面）");

    if (!connected) {
        std::fprintf(stderr, "[窗口] 主窗口已不在，子窗口 %s 关闭\n", entry.windowId.c_str());
        return 0;
    }
    QObject::connect(&channel, &ChildChannel::mainGone, &app, [] {
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    FirstFrameProbe::installIfRequested(window.get(), entry.route);
    return app.exec();
}

int runMainWindow(QApplication& app)
{
    prepareDatabase();
    QSettingsBackend preferences;
    SettingsStore settings(preferences);
    // The login token goes to the system's credential store where there is one.
    KeychainSecretStore secrets;
    settings.setSecretStore(&secrets);

    ProcessWindowFacility facility(QCoreApplication::applicationFilePath());
    ModalWindowService modal(&facility);
    ModalWindowService::setInstance(&modal);
    try {
        modal.ensureHandlerRegistered();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[窗口] %s\n", e.what());
    }
    modal.attachWindowLifecycleWatcher();

    auto* window = new DesktopWindow(&settings);
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QuendraApp(createMainPage(settings), &modal);
    window->setContent(root);
    window->setupAndShow();
    if (!window->isVisible()) {
        std::fprintf(stderr, "[启动] 无法创建主窗口\n");
        return 1;
    }
    // A main window destroyed behind Qt's back (by the window manager) ends the program too.
    MainWindowWatch watch(window);
    app.installNativeEventFilter(&watch);
    // A damaged settings file was put aside when it was read; the user hears of it once.
    if (const std::optional<QString> notice = preferences.takeDamageNotice())
        root->toast()->showMessage({Severity::Success, notice->toStdString()});
    std::function<void()> openChild;
    if (const std::string route = FirstFrameProbe::requestedChildRoute(); !route.empty())
        openChild = [window, &facility, route] { openProbedChild(window, facility, route); };
    FirstFrameProbe::installForMainIfRequested(window, std::move(openChild));

    const int code = app.exec();
    app.removeNativeEventFilter(&watch);
    facility.closeAllWindows();
    ModalWindowService::setInstance(nullptr);
    return code;
}

} // namespace

int runApplication(const std::vector<std::string>& args, const WelmoraHostCallbacks* host)
{
    FirstFrameProbe::markEntry(host && host->version >= 1 ? host->hostStartSteadyNs : 0);
    installMessageHandler();

    // QApplication keeps references to these for its whole life.
    static int qtArgc = 1;
    static char programName[] = "welmora";
    static char* qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Welmora"));
    QApplication::setOrganizationName(QStringLiteral("Welmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Welmora"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QtTranslations::install(app);
    applyTheme(app);
    FocusRing::install();

    HostWindowHook hook(host);
    app.installEventFilter(&hook);

    registerAllChildRoutes();
    const EntryArguments entry = parseEntryArguments(args);
    return entry.childMode ? runChildWindow(app, entry) : runMainWindow(app);
}

} // namespace welmora
