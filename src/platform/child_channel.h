#pragma once

#include "core/expected.h"
#include "core/json.h"

#include <QObject>
#include <QString>

class QLocalSocket;

namespace welmora {

// The child window's end of the channels to the main window. It connects once at start and keeps the
// connection: when the main instance goes away the connection drops and mainGone() is emitted, so the
// child can close itself. A child started by hand (no channel in the environment) runs on its own.
class ChildChannel : public QObject
{
    Q_OBJECT
public:
    static ChildChannel& instance();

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

signals:
    void mainGone();

private:
    ChildChannel() = default;

    QString m_serverName;
    QString m_token;
    QLocalSocket* m_socket = nullptr;
};

} // namespace welmora
