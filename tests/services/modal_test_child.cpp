// A child window process without a window: it connects to the main instance like every child, fetches
// its argument text over the channel (unless it was started by hand with the text as third argument) and
// then does what the "data" of its argument text says:
//   {"action": "result", "payload": …}  report the payload, then "closed", then exit
//   {"action": "closed"}                report "closed" and exit
//   {"action": "wait"}                  stay until killed or until the main instance goes away
//   {"action": "forged"}                send a "result" without the token, then stay like "wait"
//   {"action": "echo", "rows": […]}     report what arrived: the number of rows, the bytes of their
//                                       notes, the data's SHA-256 and this process's command line
//   {"action": "fail"}                  exit with code 5 without reporting
// A child whose arguments cannot be fetched exits with code 6. Started as a spare, it says it is ready and
// does the same with the window it is handed ("echo" then also reports that it was a spare).
#include "core/desktop/entry_arguments.h"
#include "platform/child_channel.h"
#include "platform/process_window_facility.h"
#include "services/modal_window_service.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <cstdio>

using namespace welmora;

namespace {

int runAction(QCoreApplication& app, const EntryArguments& entry, bool spare);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    EntryArguments entry = parseEntryArguments(args);

    ChildChannel& channel = ChildChannel::instance();
    if (!channel.connectToMain())
        return 3;
    QObject::connect(&channel, &ChildChannel::mainGone, &app, [] { QCoreApplication::exit(4); });
    if (ChildChannel::startedAsSpare()) {
        int code = 0;
        QObject::connect(
            &channel, &ChildChannel::handedOver, &app, [&](const ChildChannel::HandOver& handOver) {
                code = runAction(
                    app, parseEntryArguments({kMultiWindowArgument, handOver.windowId, handOver.argText}),
                    true);
                QCoreApplication::exit(code);
            });
        if (!channel.offerAsSpare(QString::fromStdString(entry.windowId)))
            return 7;
        const int loop = app.exec();
        return loop == 4 ? 4 : code;
    }
    if (!entry.hasArgText) {
        const Expected<std::string> argText = channel.fetchArguments(QString::fromStdString(entry.windowId));
        if (!argText) {
            std::fprintf(stderr, "modal_test_child: %s\n", argText.error().c_str());
            return 6;
        }
        entry = parseEntryArguments({kMultiWindowArgument, entry.windowId, *argText});
    }
    return runAction(app, entry, false);
}

namespace {

int runAction(QCoreApplication& app, const EntryArguments& entry, bool spare)
{
    const QString id = QString::fromStdString(entry.windowId);
    const std::string action = entry.data.value("action", "");

    if (action == "result") {
        ModalWindowService::reportResult(id, entry.data.value("payload", Json()));
        ModalWindowService::reportClosed(id);
        return 0;
    }
    if (action == "echo") {
        Json report = Json::object();
        const Json rows = entry.data.value("rows", Json::array());
        std::size_t noteBytes = 0;
        for (const Json& row : rows)
            noteBytes += row.value("note", std::string()).size();
        report["rows"] = rows.size();
        report["noteBytes"] = noteBytes;
        report["sha256"] =
            QCryptographicHash::hash(QByteArray::fromStdString(entry.data.dump()), QCryptographicHash::Sha256)
                .toHex()
                .toStdString();
        QFile cmdline(QStringLiteral("/proc/self/cmdline"));
        Json commandLine = Json::array();
        if (cmdline.open(QIODevice::ReadOnly))
            for (const QByteArray& part : cmdline.readAll().split('\0'))
                if (!part.isEmpty())
                    commandLine.push_back(part.toStdString());
        report["commandLine"] = commandLine;
        report["spare"] = spare;
        report["pid"] = QCoreApplication::applicationPid();
        ModalWindowService::reportResult(id, report);
        ModalWindowService::reportClosed(id);
        return 0;
    }
    if (action == "fail")
        return 5;
    if (action == "closed") {
        ModalWindowService::reportClosed(id);
        return 0;
    }
    if (action == "forged") {
        QLocalSocket socket;
        socket.connectToServer(qEnvironmentVariable(ProcessWindowFacility::kServerVariable));
        if (socket.waitForConnected(2000)) {
            const QByteArray line = QByteArray(R"({"token":"guess","channel":"quendra/modal_result",)") +
                                    R"("method":"result","args":{"windowId":")" + id.toUtf8() +
                                    R"(","payload":"forged"}})" + "\n";
            socket.write(line);
            socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
        }
    }
    return app.exec();
}

} // namespace
