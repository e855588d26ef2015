#pragma once

#include "multi_window_facility.h"

#include <QHash>
#include <QPointer>

class QLocalServer;
class QLocalSocket;
class QProcess;

namespace welmora {

// Child windows as processes: each one is the same program started with "multi_window", its id and the
// argument text. The main instance listens on a local socket that only the current user can reach; its
// name and a per-launch random token reach the child in the environment, and every message must carry
// the token. Messages are JSON lines {"token", "channel", "method", "args"}. The children keep their
// connection open for their whole life so that they notice when the main instance is gone.
class ProcessWindowFacility : public MultiWindowFacility
{
    Q_OBJECT
public:
    static constexpr const char* kServerVariable = "WELMORA_CHANNEL_SERVER";
    static constexpr const char* kTokenVariable = "WELMORA_CHANNEL_TOKEN";

    // program: the executable that child windows run (the host program by default).
    explicit ProcessWindowFacility(QString program, QObject* parent = nullptr);
    ~ProcessWindowFacility() override;

    void registerReceiver(const QString& channel, Receiver receiver) override;
    QString createWindow(const QString& argText) override;
    std::optional<QStringList> windowIds() override;

    QString serverName() const;
    QString token() const { return m_token; }
    int droppedMessages() const { return m_dropped; }

    // Ends every child window (the main window is closing).
    void closeAllWindows();

private:
    void ensureListening();
    void onNewConnection();
    void drainChannels();
    void onSocketReadyRead(QLocalSocket* socket);
    void handleLine(const QByteArray& line);

    QString m_program;
    QString m_token;
    QLocalServer* m_server = nullptr;
    QHash<QString, Receiver> m_receivers;
    QHash<QString, QPointer<QProcess>> m_children;
    int m_nextId = 1;
    int m_dropped = 0;
};

} // namespace welmora
