#pragma once

#include "core/base/expected.h"
#include "multi_window_facility.h"

#include <QHash>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <vector>

class QLocalServer;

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
// The spare: with startSpare(), one further child runs ahead of need. It is the same program started
// with "multi_window" and a spare id ("spare-<n>") and WELMORA_CHANNEL_SPARE=1 in its environment; it loads
// what every window needs, connects, and says "ready" on kSpareChannel with its id and process id (only
// the spare this instance started, by both, is accepted). It is no window: windowIds() leaves it out
// until createWindow() hands it one: the hand-over line {"token", "windowId", "argText", "openedAtNs"} on
// its own connection, which the spare answers with "taken" within kHandOverTimeoutMs. A spare that is not
// ready, gone, or silent is ended and the window starts as a new process as before. After each hand-over
// (and after an open without a spare) the next spare starts kSpareDelayMs later, when the new window has
// drawn. closeAllWindows() ends the spare too; a spare whose main instance is gone ends itself.
//
// Limits, so that a local peer cannot make the main instance hold much: at most kMaxConnections open
// connections (a further one is closed at once), at most kMaxLineBytes per line (a longer one drops
// its connection), and a connection whose first line with the token has not come within
// kAuthenticationTimeoutMs is closed, so idle peers cannot fill the connections the children need (a
// child says hello on kHelloChannel as soon as it connects). Dropped messages are summarised on the
// console at most once a second.
class ProcessWindowFacility : public MultiWindowFacility
{
    Q_OBJECT
public:
    static constexpr const char* kServerVariable = "WELMORA_CHANNEL_SERVER";
    static constexpr const char* kTokenVariable = "WELMORA_CHANNEL_TOKEN";
    static constexpr const char* kSpareVariable = "WELMORA_CHANNEL_SPARE";
    static constexpr const char* kArgumentsChannel = "quendra/window_arguments";
    static constexpr const char* kSpareChannel = "quendra/spare";
    static constexpr const char* kHelloChannel = "quendra/hello";
    static constexpr int kAuthenticationTimeoutMs = 1000;
    static constexpr int kHandOverTimeoutMs = 500;
    static constexpr int kSpareDelayMs = 500;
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

    // Ends every child window and the spare (the main window is closing).
    void closeAllWindows();

    // Starts the spare now (unless one runs) and keeps one from then on; scheduleSpare() does it after
    // delayMs. Neither throws: without a spare, windows start as new processes.
    void startSpare();
    void scheduleSpare(int delayMs = kSpareDelayMs);
    bool spareReady() const { return m_spareSocket != nullptr; }
    // The spare's process id while one runs, else 0.
    qint64 spareProcessId() const;
    // The windows handed to a spare so far.
    int handOvers() const { return m_handOvers; }

    // True when the line begins {"token":"<token>" — checked before the line is parsed.
    static bool lineHasToken(const QByteArray& line, const QByteArray& token);

    // One line from a child, read: its channel, method and args (null when it has none), or why it is
    // dropped (no valid token, not a JSON object). The only reader of what children send.
    struct ChannelLine
    {
        std::string channel;
        std::string method;
        Json args;
    };
    static Expected<ChannelLine> readLine(const QByteArray& line, const QByteArray& token);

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
    void closeIfNotAuthenticated(QLocalSocket* socket);
    void handleLine(QLocalSocket* socket, const QByteArray& line);
    void answerArguments(QLocalSocket* socket, const Json& args);
    void noteDropped(const char* why);
    void onProcessFinished(QProcess* process);
    void onChildFinished(const QString& id, QProcess* process);
    QProcess* startChildProcess(const QStringList& arguments, bool spare);
    void handleSpareMessage(QLocalSocket* socket, const std::string& method, const Json& args);
    bool handToSpare(const QString& id, const QString& argText, long long openedAtNs);
    void discardSpare();
    void deliver(const QString& channel, const std::string& method, const Json& args);
    void deliverHeldBack();

signals:
    // The spare has said it is ready.
    void spareReadyChanged();

private:
    QString m_program;
    QString m_token;
    QLocalServer* m_server = nullptr;
    QHash<QString, Receiver> m_receivers;
    QHash<QString, QPointer<QProcess>> m_children;
    // The argument text of each child that runs, until it ends.
    QHash<QString, QByteArray> m_arguments;
    QPointer<QProcess> m_spare;
    QString m_spareId;
    QPointer<QLocalSocket> m_spareSocket;
    QString m_handOverId; // the window being handed over, until the spare answers
    bool m_handOverTaken = false;
    struct HeldMessage
    {
        QString channel;
        std::string method;
        Json args;
    };
    std::vector<HeldMessage> m_heldBack;
    bool m_spareWanted = false;
    bool m_spareScheduled = false;
    int m_handOvers = 0;
    int m_nextSpareId = 1;
    int m_nextId = 1;
    int m_dropped = 0;
    int m_droppedReported = 0;
    bool m_dropReportPending = false;
    bool m_closing = false;
};

} // namespace welmora
