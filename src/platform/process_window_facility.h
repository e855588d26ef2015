#pragma once

#include "multi_window_facility.h"

#include <QHash>
#include <QPointer>

class QLocalServer;
class QLocalSocket;
class QProcess;
class QTimer;

namespace welmora {

// Child windows as processes: each one is the same program started with "multi_window" and its id, and
// nothing else on its command line: the argument text (customers, suppliers, notes, any size) is fetched
// by the child over the channel, so it is neither visible to other users through the process list nor
// bound by the system's limit on command lines. The main instance listens on a local socket that only
// the current user can reach; its name and a per-launch random token reach the child in the environment,
// and every message must carry the token. Messages are JSON lines {"token", "channel", "method", "args"}
// that begin with the token member; the token is checked on those first bytes before the line is parsed.
// The one request with an answer is "arguments" on kArgumentsChannel: the main instance writes back one
// line {"windowId", "argText"}. The children keep their connection open for their whole life so that
// they notice when the main instance is gone.
//
// Limits, so that a local peer cannot make the main instance hold much: at most kMaxConnections open
// connections (a further one is closed at once) and at most kMaxLineBytes per line (a longer one drops
// its connection). Dropped messages are summarised on the console at most once a second.
class ProcessWindowFacility : public MultiWindowFacility
{
    Q_OBJECT
public:
    static constexpr const char* kServerVariable = "WELMORA_CHANNEL_SERVER";
    static constexpr const char* kTokenVariable = "WELMORA_CHANNEL_TOKEN";
    static constexpr const char* kArgumentsChannel = "quendra/window_arguments";
    static constexpr int kMaxConnections = 32;
    static constexpr qsizetype kMaxLineBytes = 4 * 1024 * 1024;

    // program: the executable that child windows run (the host program by default).
    explicit ProcessWindowFacility(QString program, QObject* parent = nullptr);
    ~ProcessWindowFacility() override;

    void registerReceiver(const QString& channel, Receiver receiver) override;
    QString createWindow(const QString& argText) override;
    std::optional<QStringList> windowIds() override;

    QString serverName() const;
    QString token() const { return m_token; }
    int droppedMessages() const { return m_dropped; }
    int openConnections() const;

    // Ends every child window (the main window is closing).
    void closeAllWindows();

    // Removes the channel socket files "welmora-<pid>-<hex>" in the folder that a main instance killed
    // without its clean-up left behind: only sockets, only the current user's, only those whose process is
    // gone. Gives the number removed. Called before the channel starts listening (POSIX only; elsewhere
    // it does nothing).
    static int removeStaleChannelSockets(const QString& folder);

private:
    void ensureListening();
    void onNewConnection();
    void drainChannels();
    void onSocketReadyRead(QLocalSocket* socket);
    void handleLine(QLocalSocket* socket, const QByteArray& line);
    void answerArguments(QLocalSocket* socket, const Json& args);
    void noteDropped(const char* why);
    void onChildFinished(const QString& id, QProcess* process);

    QString m_program;
    QString m_token;
    QLocalServer* m_server = nullptr;
    QHash<QString, Receiver> m_receivers;
    QHash<QString, QPointer<QProcess>> m_children;
    // The argument text of each child that runs, until it ends.
    QHash<QString, QByteArray> m_arguments;
    int m_nextId = 1;
    int m_dropped = 0;
    int m_droppedReported = 0;
    bool m_dropReportPending = false;
    bool m_closing = false;
};

} // namespace welmora
