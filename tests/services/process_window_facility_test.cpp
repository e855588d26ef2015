#include "platform/child_channel.h"
#include "platform/process_window_facility.h"
#include "services/modal_window_service.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace welmora {
namespace {

// calls is counted apart from value because an empty value is both the starting state and the
// report of a window that closed without a result.
struct Outcome
{
    int calls = 0;
    std::optional<Json> value;
};

class ChildProcessTest : public ::testing::Test
{
protected:
    ProcessWindowFacility facility{QStringLiteral(WELMORA_TEST_CHILD_PATH)};
    // The service is given a pointer to the facility, so it is declared after it and destroyed
    // before it.
    ModalWindowService service{&facility};
    QObject context;
    Outcome outcome;

    void open(const Json& data)
    {
        service.open(data, "test_route", &context, [this](std::optional<Json> v) {
            ++outcome.calls;
            outcome.value = std::move(v);
        });
    }
    // Processes events until the callback has run or ms milliseconds have passed, and returns
    // whether it ran.
    bool waitForOutcome(int ms)
    {
        return QTest::qWaitFor([&] { return outcome.calls > 0; }, ms);
    }
};

TEST_F(ChildProcessTest, ChildReportsAResult)
{
    // The Chinese key and value go to the child and come back, so an encoding error in either
    // direction fails the lookup below.
    open(Json{{"action", "result"}, {"payload", {{"ear", "4"}, {"名称", "纸板"}}}});
    ASSERT_TRUE(waitForOutcome(10000));
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_EQ(outcome.value->at("名称"), "纸板");
    // The block need not be lifted in the same step that delivers the answer, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 5000));
    EXPECT_EQ(facility.droppedMessages(), 0);
}

TEST_F(ChildProcessTest, ChildClosesWithoutAnswer)
{
    open(Json{{"action", "closed"}});
    ASSERT_TRUE(waitForOutcome(10000));
    EXPECT_FALSE(outcome.value.has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 5000));
}

TEST_F(ChildProcessTest, KilledChildUnblocksTheMainWindowWithinTwoSeconds)
{
    open(Json{{"action", "wait"}});
    // Read straight after open: the window has its id before the child has had time to connect.
    const auto ids = facility.windowIds();
    ASSERT_TRUE(ids && ids->size() == 1);
    QTest::qWait(300); // let the child connect
    ASSERT_TRUE(service.mainBlocked());

    // The child process is found as a QObject descendant of the facility. Exactly one is required,
    // so the signal below cannot go to another child.
    const QList<QProcess*> children = facility.findChildren<QProcess*>();
    ASSERT_EQ(children.size(), 1);
    ::kill(static_cast<pid_t>(children.front()->processId()), SIGKILL);
    // SIGKILL cannot be caught, so the child sends no closing message and the facility has to
    // notice the end by itself. The clock measures only that time.
    QElapsedTimer clock;
    clock.start();
    // The wait is longer than the two-second limit, so a slow release fails with its measured time
    // and not as a bare timeout.
    ASSERT_TRUE(waitForOutcome(5000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(outcome.value.has_value());
    EXPECT_FALSE(service.mainBlocked());
}

TEST_F(ChildProcessTest, MessageWithoutTheTokenIsDropped)
{
    open(Json{{"action", "forged"}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return facility.droppedMessages() == 1; }, 10000));
    EXPECT_TRUE(service.mainBlocked());
    // The window's end is the one outcome: had the forged result been taken, it would have come first.
    facility.closeAllWindows();
    ASSERT_TRUE(waitForOutcome(5000));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.value.has_value());
}

// 300 ticked records with long notes: far past the system's limit for one command-line argument
// (128 KiB on Linux). The child gets them over the channel, intact, and its command line holds only its id.
TEST_F(ChildProcessTest, ThreeHundredLongRowsReachTheChildOverTheChannel)
{
    Json rows = Json::array();
    for (int i = 0; i < 300; ++i) {
        std::string note;
        for (int k = 0; k < 700; ++k)
            note += "瓦楞纸箱备注";
        rows.push_back(
            Json{{"customer", "客户" + std::to_string(i)}, {"supplier", "供应商"}, {"note", note}});
    }
    const Json data{{"action", "echo"}, {"rows", rows}};
    open(data);
    ASSERT_TRUE(waitForOutcome(30000));
    ASSERT_TRUE(outcome.value.has_value());
    const Json& report = *outcome.value;
    EXPECT_EQ(report["rows"], 300);
    // The phrase has six characters of three UTF-8 bytes, 18 in all: 700 repeats make 12,600 bytes
    // a note, and 300 notes 3,780,000 bytes.
    EXPECT_EQ(report["noteBytes"], 300u * 700u * 18u);
    // The hash covers the whole serialised data, so a single changed or lost byte shows without
    // the rows being sent back.
    EXPECT_EQ(report["sha256"],
              QCryptographicHash::hash(QByteArray::fromStdString(data.dump()), QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString());
    ASSERT_EQ(report["commandLine"].size(), 3u) << report["commandLine"].dump();
    EXPECT_EQ(report["commandLine"][1], "multi_window");
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // that the id starts with "window-".
    EXPECT_EQ(report["commandLine"][2].get<std::string>().rfind("window-", 0), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 5000));
}

// A child that cannot be started, or that ends with an error before it answered, is told to the user and
// unblocks the main window.
TEST_F(ChildProcessTest, AFailedOpenIsShownAndUnblocks)
{
    // Both services below add to this list, so its sizes 1 and 2 also show that each failure is
    // reported once.
    QStringList messages;
    QObject::connect(&service, &ModalWindowService::openFailed, &context,
                     [&](const QString& message) { messages << message; });
    open(Json{{"action", "fail"}});
    ASSERT_TRUE(waitForOutcome(10000));
    EXPECT_FALSE(outcome.value.has_value());
    EXPECT_FALSE(service.mainBlocked());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "打开窗口失败：窗口进程出错退出（退出码 5）");

    ProcessWindowFacility missing(QStringLiteral("/nonexistent/welmora-child"));
    ModalWindowService missingService(&missing);
    QObject::connect(&missingService, &ModalWindowService::openFailed, &context,
                     [&](const QString& message) { messages << message; });
    bool done = false;
    // With no program at the path, the failure happens inside open: the callback has run by the
    // time it returns, and the checks need no event processing.
    missingService.open(Json::object(), "test_route", &context, [&](std::optional<Json>) { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(missingService.mainBlocked());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith("打开窗口失败：无法创建窗口：")) << messages[1].toStdString();
}

// Collects the console lines the facility writes.
class WarningCapture
{
public:
    // Takes over the process-wide Qt message handler; until the destructor puts the previous one
    // back, messages of every level are collected here and not printed.
    WarningCapture()
    {
        s_lines = {};
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { s_lines.append(text); });
    }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    const QStringList& lines() const { return s_lines; }

private:
    // Static because the handler is a plain function pointer, so its lambda cannot capture an
    // object. The lines outlive each capture, which is why the constructor clears them.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

TEST(ChannelLimitsTest, ConnectionsLinesAndForgedMessagesAreBounded)
{
    ProcessWindowFacility facility(QStringLiteral(WELMORA_TEST_CHILD_PATH));
    int delivered = 0;
    facility.registerReceiver("quendra/modal_result", [&](const std::string&, const Json&) { ++delivered; });
    WarningCapture warnings;

    // Connections past the cap are closed at once; the first ones stay.
    // Each says hello with the token, as children do, so that none is closed for staying silent.
    const QByteArray hello =
        "{\"token\":\"" + facility.token().toLatin1() + R"(","channel":"quendra/hello"})" + "\n";
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < ProcessWindowFacility::kMaxConnections + 8; ++i) {
        peers.push_back(std::make_unique<QLocalSocket>());
        peers.back()->connectToServer(facility.serverName());
        ASSERT_TRUE(peers.back()->waitForConnected(2000));
        peers.back()->write(hello);
    }
    const auto connected = [&] {
        return std::count_if(peers.begin(), peers.end(),
                             [](const auto& p) { return p->state() == QLocalSocket::ConnectedState; });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return connected() == ProcessWindowFacility::kMaxConnections; }, 10000))
        << connected();
    EXPECT_LE(facility.openConnections(), ProcessWindowFacility::kMaxConnections);

    // A line longer than the limit drops its connection, whether or not its end ever comes.
    QLocalSocket& longLine = *peers[0];
    longLine.write(QByteArray("{\"token\":\"") + facility.token().toLatin1() + "\",\"x\":\"" +
                   QByteArray(ProcessWindowFacility::kMaxLineBytes, 'x'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return longLine.state() != QLocalSocket::ConnectedState; }, 20000));

    // 100,000 forged messages on one connection: all dropped, none delivered, a line a second at most.
    QLocalSocket& forger = *peers[1];
    const QByteArray forged =
        R"({"token":"guess","channel":"quendra/modal_result","method":"result","args":{"windowId":"w"}})"
        "\n";
    QByteArray burst;
    for (int i = 0; i < 100000; ++i)
        burst += forged;
    forger.write(burst);
    const int droppedBefore = facility.droppedMessages();
    EXPECT_TRUE(QTest::qWaitFor([&] { return facility.droppedMessages() >= droppedBefore + 100000; }, 30000))
        << facility.droppedMessages();
    QTest::qWait(1500); // the summary of the last second
    EXPECT_EQ(delivered, 0);
    const auto summaries = std::count_if(warnings.lines().begin(), warnings.lines().end(),
                                         [](const QString& line) { return line.contains("[窗口通道]"); });
    EXPECT_GE(summaries, 1);
    EXPECT_LE(summaries, 40);

    // A message with the token still goes through on a connection that behaved.
    QLocalSocket& honest = *peers[2];
    honest.write(QByteArray("{\"token\":\"") + facility.token().toLatin1() +
                 R"(","channel":"quendra/modal_result","method":"closed","args":{}})" + "\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivered == 1; }, 5000));
}

// Idle peers that never show the token are closed after a second, so they cannot hold the connections
// a window needs: every connection taken by silent peers, they are closed, a peer that said hello with
// the token stays connected, and a window opens.
TEST_F(ChildProcessTest, SilentConnectionsAreClosedAndAWindowStillOpens)
{
    service.ensureHandlerRegistered(); // the channel listens from here on
    QLocalSocket honest;
    honest.connectToServer(facility.serverName());
    ASSERT_TRUE(honest.waitForConnected(2000));
    honest.write("{\"token\":\"" + facility.token().toLatin1() + R"(","channel":"quendra/hello"})" + "\n");
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < ProcessWindowFacility::kMaxConnections; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(facility.serverName());
        ASSERT_TRUE(silent.back()->waitForConnected(2000));
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::none_of(silent.begin(), silent.end(),
                                [](const auto& p) { return p->state() == QLocalSocket::ConnectedState; });
        },
        10000));
    EXPECT_EQ(honest.state(), QLocalSocket::ConnectedState);
    open(Json{{"action", "result"}, {"payload", {{"名称", "纸板"}}}});
    ASSERT_TRUE(waitForOutcome(15000));
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_EQ(outcome.value->at("名称"), "纸板");
}

// The child side: a drop of the connection that happened before anyone listened for it (a quit asked
// before the event loop runs is lost) is told again, so the child still ends.
TEST(ChildChannelTest, ADropNoticedBeforeAnyoneListenedIsToldAgain)
{
    QLocalServer server;
    ASSERT_TRUE(server.listen(QStringLiteral("welmora-test-%1").arg(QCoreApplication::applicationPid())));
    qputenv(ProcessWindowFacility::kServerVariable, server.fullServerName().toUtf8());
    qputenv(ProcessWindowFacility::kTokenVariable, "token-1");
    ChildChannel& channel = ChildChannel::instance();
    ASSERT_TRUE(channel.connectToMain());
    ASSERT_TRUE(server.waitForNewConnection(2000));
    QLocalSocket* mainSide = server.nextPendingConnection();
    ASSERT_TRUE(mainSide->waitForReadyRead(2000));
    EXPECT_TRUE(mainSide->readAll().startsWith(R"({"token":"token-1","channel":"quendra/hello")"));
    mainSide->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !channel.isConnected(); }, 5000));
    int told = 0;
    QObject context;
    QObject::connect(&channel, &ChildChannel::mainGone, &context, [&] { ++told; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return told > 0; }, 5000));
}

// A socket file bound and never removed, as a killed main instance leaves it.
void leaveSocketFile(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // sun_path is a fixed array, and the strict comparison keeps one byte for the ending zero,
    // which the zero-initialised address already holds.
    ASSERT_LT(static_cast<std::size_t>(native.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    // bind creates the socket file, and closing the descriptor does not remove it, so the file
    // stays behind with nobody listening.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(StaleChannelSocketsTest, OnlyThisUsersSocketsOfEndedProcessesAreRemoved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A process id that certainly ended: a child that exited and was reaped.
    const pid_t ended = fork();
    // _exit ends the child without running exit handlers or flushing buffers copied from the test
    // process.
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    // Until it is reaped, an exited child remains as a zombie whose process id still counts as
    // existing.
    waitpid(ended, nullptr, 0);
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString gone = QString::number(ended);

    struct Entry
    {
        QString name;
        bool socket;
        bool removed;
    };
    // Each entry that must stay differs from the first in one respect that counts, so every
    // condition of the clean-up is tested by itself.
    const Entry entries[] = {
        {"welmora-" + gone + "-0a1b2c3d", true, true},   // killed main instance: removed
        {"welmora-" + own + "-0a1b2c3d", true, false},   // a live instance (this one): kept
        {"welmora-" + gone + "-notes", true, false},     // not a channel name: kept
        {"welmora-" + gone + "-deadbeef", false, false}, // a plain file, not a socket: kept
        {"otherapp-" + gone + "-0a1b2c3d", true, false}, // another program's: kept
    };
    for (const Entry& e : entries) {
        const QString path = folder.filePath(e.name);
        if (e.socket) {
            leaveSocketFile(path);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    EXPECT_EQ(ProcessWindowFacility::removeStaleChannelSockets(folder.path()), 1);
    // Looking at each file catches a clean-up that removes the right number but the wrong one.
    for (const Entry& e : entries)
        EXPECT_EQ(QFileInfo::exists(folder.filePath(e.name)), !e.removed) << e.name.toStdString();
}

TEST_F(ChildProcessTest, ChildNoticesWhenTheMainInstanceIsGone)
{
    // Created with new so that it can be destroyed in the middle of the test while the child is
    // still running.
    auto* mainSide = new ProcessWindowFacility(QStringLiteral(WELMORA_TEST_CHILD_PATH));
    mainSide->registerReceiver("quendra/modal_result", [](const std::string&, const Json&) {});
    // Start the child by hand so that the facility going away is the only thing that ends it.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The facility does not start this child, so the test itself passes on the server name and the
    // token.
    env.insert(ProcessWindowFacility::kServerVariable, mainSide->serverName());
    env.insert(ProcessWindowFacility::kTokenVariable, mainSide->token());
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(WELMORA_TEST_CHILD_PATH),
                {"multi_window", "w1", R"({"route":"test_route","data":{"action":"wait"}})"});
    ASSERT_TRUE(child.waitForStarted(5000));
    // Leaves the child time to connect, since the test is about losing the channel and not about
    // failing to reach it.
    QTest::qWait(500);
    delete mainSide;
    ASSERT_TRUE(child.waitForFinished(5000));
    // Code 4 sets this ending apart from the code 5 that the "fail" action produces.
    EXPECT_EQ(child.exitCode(), 4);
}

// The spare: a child started ahead of need, handed the next window.
class SpareTest : public ChildProcessTest
{
protected:
    // Starts the spare and waits until it has said it is ready; its process id.
    qint64 readySpare()
    {
        facility.startSpare();
        EXPECT_TRUE(QTest::qWaitFor([&] { return facility.spareReady(); }, 10000));
        return facility.spareProcessId();
    }
    Json echo()
    {
        outcome = {};
        open(Json{{"action", "echo"}, {"rows", Json::array({{{"note", "纸板"}}})}});
        EXPECT_TRUE(waitForOutcome(10000));
        Json report = outcome.value.value_or(Json::object());
        if (!report.contains("commandLine"))
            report["commandLine"] = Json::array();
        return report;
    }
};

bool processEnded(qint64 pid)
{
    // Gone, or a zombie nobody has reaped yet.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

TEST_F(SpareTest, TheSpareTakesTheWindowIsNeverListedAndIsReplaced)
{
    int changes = 0;
    QObject::connect(&facility, &MultiWindowFacility::windowsChanged, &context, [&] { ++changes; });
    const qint64 spare = readySpare();
    ASSERT_GT(spare, 0);
    EXPECT_EQ(facility.windowIds()->size(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(service.mainBlocked());

    const Json report = echo();
    EXPECT_EQ(report.value("spare", false), true) << report.dump();
    EXPECT_EQ(report.value("pid", qint64(0)), spare);
    EXPECT_EQ(report.value("rows", 0), 1);
    // Its command line names the spare, never the window's arguments.
    ASSERT_EQ(report["commandLine"].size(), 3u) << report["commandLine"].dump();
    EXPECT_EQ(report["commandLine"][2], "spare-1");
    EXPECT_EQ(facility.handOvers(), 1);
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 5000));

    // The next spare starts by itself after the hand-over, and takes the next window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return facility.spareReady(); }, 10000));
    const qint64 next = facility.spareProcessId();
    EXPECT_NE(next, spare);
    EXPECT_EQ(facility.windowIds()->size(), 0);
    EXPECT_EQ(echo().value("pid", qint64(0)), next);
    EXPECT_EQ(facility.handOvers(), 2);
    EXPECT_EQ(facility.droppedMessages(), 0);
}

// A spare killed, or stopped so that it cannot answer: the window still opens, as a new process, and the
// stopped spare is ended rather than left to show the window late.
TEST_F(SpareTest, AKilledOrSilentSpareFallsBackToANewProcess)
{
    for (const int signal : {SIGKILL, SIGSTOP}) {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "stopped");
        const qint64 spare = readySpare();
        ASSERT_GT(spare, 0);
        ::kill(static_cast<pid_t>(spare), signal);
        const int handOvers = facility.handOvers();
        const Json report = echo();
        EXPECT_EQ(report.value("spare", true), false) << report.dump();
        EXPECT_NE(report.value("pid", qint64(0)), spare);
        ASSERT_EQ(report["commandLine"].size(), 3u);
        EXPECT_EQ(report["commandLine"][2].get<std::string>().rfind("window-", 0), 0u);
        EXPECT_EQ(facility.handOvers(), handOvers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return processEnded(spare); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 5000));
    }
}

TEST_F(SpareTest, ClosingEndsTheSpareAndASpareWithoutItsMainEndsItself)
{
    const qint64 spare = readySpare();
    ASSERT_GT(spare, 0);
    facility.closeAllWindows();
    EXPECT_TRUE(processEnded(spare));
    facility.startSpare(); // none after closing
    EXPECT_EQ(facility.spareProcessId(), 0);

    // A spare started by hand, whose main instance then goes away without ending it.
    auto* mainSide = new ProcessWindowFacility(QStringLiteral(WELMORA_TEST_CHILD_PATH));
    mainSide->registerReceiver("quendra/modal_result", [](const std::string&, const Json&) {});
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ProcessWindowFacility::kServerVariable, mainSide->serverName());
    env.insert(ProcessWindowFacility::kTokenVariable, mainSide->token());
    env.insert(ProcessWindowFacility::kSpareVariable, "1");
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(WELMORA_TEST_CHILD_PATH), {"multi_window", "spare-9"});
    ASSERT_TRUE(child.waitForStarted(5000));
    QTest::qWait(500);
    delete mainSide;
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitCode(), 4);
}

// Only the spare this instance started can say it is ready: a peer with the token but another id or
// process id is dropped; a line counts as carrying the token (for the main instance and for the spare's
// hand-over alike) only when it begins with the whole of it.
TEST_F(SpareTest, OnlyTheStartedSpareIsAcceptedAndAHandOverNeedsTheToken)
{
    const qint64 spare = readySpare();
    ASSERT_GT(spare, 0);
    QLocalSocket peer;
    peer.connectToServer(facility.serverName());
    ASSERT_TRUE(peer.waitForConnected(2000));
    const QByteArray token = facility.token().toLatin1();
    for (const QByteArray& args :
         {QByteArray(R"({"spareId":"spare-1","pid":1})"),
          QByteArray(R"({"spareId":"spare-2","pid":)") + QByteArray::number(spare) + "}"}) {
        peer.write("{\"token\":\"" + token + R"(","channel":"quendra/spare","method":"ready","args":)" +
                   args + "}\n");
    }
    peer.waitForBytesWritten(2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return facility.droppedMessages() == 2; }, 5000));
    EXPECT_EQ(facility.spareProcessId(), spare);

    EXPECT_TRUE(ProcessWindowFacility::lineHasToken("{\"token\":\"" + token + "\",\"x\":1}", token));
    EXPECT_FALSE(ProcessWindowFacility::lineHasToken("{\"token\":\"" + token.left(10) + "\"}", token));
    EXPECT_FALSE(ProcessWindowFacility::lineHasToken(R"({"x":1,"token":")" + token + "\"}", token));
    EXPECT_FALSE(ProcessWindowFacility::lineHasToken(R"({"token":""})", QByteArray()));

    // After all that the spare still takes the next window.
    EXPECT_EQ(echo().value("pid", qint64(0)), spare);
}

} // namespace
} // namespace welmora
