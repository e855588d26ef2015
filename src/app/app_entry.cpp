#include "app_entry.h"

#include "child_route_registry.h"
#include "child_routes.h"
#include "core/desktop/entry_arguments.h"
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
#include "spare_warm_up.h"
#include "storage/app_database.h"
#include "storage/settings_store.h"
#include "theme.h"
#include "widgets/after_first_frame.h"
#include "widgets/focus_ring.h"
#include "widgets/toast.h"

#include <QApplication>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <cstdio>
#include <memory>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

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

// WELMORA_SPARE_WINDOW=0 turns the spare child process off: every child window starts a new process.
constexpr const char* kSpareWindowVariable = "WELMORA_SPARE_WINDOW";

bool spareWanted()
{
    return qEnvironmentVariable(kSpareWindowVariable).trimmed() != QLatin1String("0");
}

// Runs `then` once the spare is ready, at once when there is to be none.
void whenSpareReady(ProcessWindowFacility& facility, std::function<void()> then)
{
    if (!spareWanted() || facility.spareReady()) {
        then();
        return;
    }
    auto* once = new QObject(&facility);
    QObject::connect(&facility, &ProcessWindowFacility::spareReadyChanged, once,
                     [once, then = std::move(then)] {
                         once->deleteLater();
                         then();
                     });
}

// The child probe: once the main window has drawn (and the spare is ready), opens the child window the
// way the user does and quits when it has gone (the child quits after its own first frame). The route
// "spare" tells the spare's process id and keeps the main window until its standard input ends.
void openProbedChild(QWidget* window, ProcessWindowFacility& facility, const std::string& route)
{
    if (route == "spare") {
        whenSpareReady(facility, [&facility] {
            std::printf("[启动] 备用子窗口 pid=%lld\n", static_cast<long long>(facility.spareProcessId()));
            std::fflush(stdout);
#ifndef Q_OS_WIN
            auto* input = new QSocketNotifier(0, QSocketNotifier::Read, &facility);
            QObject::connect(input, &QSocketNotifier::activated, &facility, [input] {
                char buffer[256];
                if (::read(0, buffer, sizeof buffer) <= 0) {
                    input->setEnabled(false);
                    QCoreApplication::exit(0);
                }
            });
#else
            QCoreApplication::exit(0);
#endif
        });
        return;
    }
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
    whenSpareReady(facility, [page] {
        qputenv(FirstFrameProbe::kOpenedAtVariable, QByteArray::number(FirstFrameProbe::nowNs()));
        page->workspace().openParameterDialog();
    });
}

// The window of the entry, shown; an unknown route still starts, as an empty page of zero size.
std::unique_ptr<QWidget> showChildWindow(const EntryArguments& entry)
{
    std::unique_ptr<QWidget> window(createChildWindow(entry));
    const bool known = window != nullptr;
    if (!window) {
        window = std::make_unique<QWidget>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->resize(0, 0);
        window->show();
    }
    std::fprintf(stderr, "[窗口] 子窗口 id=%s route=%s%s\n", entry.windowId.c_str(), entry.route.c_str(),
                 known ? "" : "（空页面）");
    return window;
}

void closeWhenMainIsGone(QApplication& app, ChildChannel& channel)
{
    QObject::connect(&channel, &ChildChannel::mainGone, &app, [] {
        QApplication::closeAllWindows();
        QApplication::quit();
    });
}

// A spare: loads what every window needs, tells the main instance it is ready and waits, without a
// window, for the one window it is handed. Its arguments are read exactly as a new process reads its
// command line. It ends with its main instance, before or after the hand-over.
int runSpareChildWindow(QApplication& app, ChildChannel& channel, const std::string& spareId)
{
    warmUpForChildWindows();
    std::unique_ptr<QWidget> window;
    closeWhenMainIsGone(app, channel);
    QObject::connect(&channel, &ChildChannel::handedOver, &app,
                     [&window](const ChildChannel::HandOver& handOver) {
                         FirstFrameProbe::markOpenedAt(handOver.openedAtNs);
                         const EntryArguments entry =
                             parseEntryArguments({kMultiWindowArgument, handOver.windowId, handOver.argText});
                         window = showChildWindow(entry);
                         FirstFrameProbe::installIfRequested(window.get(), entry.route);
                     });
    if (!channel.offerAsSpare(QString::fromStdString(spareId)))
        return 0;
    const int code = app.exec();
    window.reset();
    return code;
}

int runChildWindow(QApplication& app, EntryArguments entry)
{
    FirstFrameProbe::markOpenedByMain();
    prepareDatabase();

    // The channel comes first: the window's arguments travel over it, not on the command line.
    ChildChannel& channel = ChildChannel::instance();
    const bool connected = channel.connectToMain();
    if (ChildChannel::startedAsSpare()) {
        if (!connected || !channel.hasMain())
            return 0; // the main instance is already gone: nobody will hand this spare a window
        return runSpareChildWindow(app, channel, entry.windowId);
    }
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

    std::unique_ptr<QWidget> window = showChildWindow(entry);
    if (!connected) {
        std::fprintf(stderr, "[窗口] 主窗口已不在，子窗口 %s 关闭\n", entry.windowId.c_str());
        return 0;
    }
    closeWhenMainIsGone(app, channel);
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
    // The spare child process starts once the main window has drawn and the program is idle.
    if (spareWanted())
        runAfterFirstFrame(window, [&facility] { facility.scheduleSpare(); });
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
