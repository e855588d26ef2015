#pragma once

#include "core/base/expected.h"
#include "core/base/json.h"

#include <QObject>
#include <QString>
#include <optional>

class QLocalSocket;

namespace welmora {

// The child window's end of the channels to the main window. It connects once at start, says hello with
// the token at once (the main instance closes a connection that does not within a second) and keeps the
// connection: when the main instance goes away the connection drops and mainGone() is emitted, so the
// child can close itself. mainGone() is emitted again every kWatchIntervalMs while the connection is
// down, so a drop noticed before anyone listened, or before the event loop ran (a quit then is lost),
// still ends the child within a few seconds. A child started by hand (no channel in the environment) runs
// on its own.
//
// A spare child (started ahead of need, see ProcessWindowFacility) says it is ready with offerAsSpare()
// and then waits in the event loop: the main instance hands it one window as a line that begins with the
// token, {"token", "windowId", "argText", "openedAtNs"}; a line without the token or of another shape is
// ignored. The spare answers "taken" at once and handedOver() carries the window.
class ChildChannel : public QObject
{
    Q_OBJECT
public:
    struct HandOver
    {
        std::string windowId;
        std::string argText;
        long long openedAtNs = 0; // the steady clock when the main instance opened the window
    };

    static constexpr int kWatchIntervalMs = 500;

    // A line from the main instance read as a hand-over: none when it lacks the token or is of another
    // shape. The only reader of what the main instance hands a spare.
    static std::optional<HandOver> readHandOver(const QByteArray& line, const QByteArray& token);

    static ChildChannel& instance();

    // True when this process was started as a spare (the environment says so).
    static bool startedAsSpare();

    // Connects when the environment names a channel server. Returns false when it names one that cannot
    // be reached (the main instance is already gone).
    bool connectToMain();
    bool isConnected() const;
    bool hasMain() const { return !m_serverName.isEmpty(); }

    // Sends one message; false when it could not be handed over. Never throws.
    bool send(const QString& channel, const QString& method, const Json& args);

    // Asks the main instance for this window's argument text and waits for the answer (the child has no
    // window yet). The text, or a message saying why there is none. Never throws.
    Expected<std::string> fetchArguments(const QString& windowId, int timeoutMs = 10000);

    // Spare side: tells the main instance that this spare (its id from the command line) is ready and
    // starts listening for the hand-over. False when the message could not be sent.
    bool offerAsSpare(const QString& spareId);

signals:
    void mainGone();
    void handedOver(const welmora::ChildChannel::HandOver& handOver);

private:
    ChildChannel() = default;
    void onSpareReadyRead();
    void onWatchTick();

    QString m_serverName;
    QString m_token;
    QLocalSocket* m_socket = nullptr;
    QByteArray m_received;
    bool m_waitingForHandOver = false;
};

} // namespace welmora
