// A child window process without a window: it connects to the main instance like every child and then
// does what the "data" of its argument text says:
//   {"action": "result", "payload": …}  report the payload, then "closed", then exit
//   {"action": "closed"}                report "closed" and exit
//   {"action": "wait"}                  stay until killed or until the main instance goes away
//   {"action": "forged"}                send a "result" without the token, then stay like "wait"
#include "core/entry_arguments.h"
#include "platform/child_channel.h"
#include "platform/process_window_facility.h"
#include "services/modal_window_service.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTimer>
#include <cstdio>

using namespace welmora;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    const EntryArguments entry = parseEntryArguments(args);
    const QString id = QString::fromStdString(entry.windowId);
    const std::string action = entry.data.value("action", "");

    ChildChannel& channel = ChildChannel::instance();
    if (!channel.connectToMain())
        return 3;
    QObject::connect(&channel, &ChildChannel::mainGone, &app, [] { QCoreApplication::exit(4); });

    if (action == "result") {
        ModalWindowService::reportResult(id, entry.data.value("payload", Json()));
        ModalWindowService::reportClosed(id);
        return 0;
    }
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
