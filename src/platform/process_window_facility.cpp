#include "process_window_facility.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QVariant>
#include <QtDebug>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <utility>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace welmora {

namespace {

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator* rng = QRandomGenerator::system();
    for (char& c : raw)
        c = static_cast<char>(rng->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// Compares without stopping at the first difference, so the time taken says nothing about the token.
bool sameToken(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string stringMember(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

ProcessWindowFacility::ProcessWindowFacility(QString program, QObject* parent)
    : MultiWindowFacility(parent), m_program(std::move(program)), m_token(randomHex(32))
{}

ProcessWindowFacility::~ProcessWindowFacility()
{
    closeAllWindows();
}

QString ProcessWindowFacility::serverName() const
{
    return m_server ? m_server->fullServerName() : QString();
}

int ProcessWindowFacility::removeStaleChannelSockets(const QString& folder)
{
    int removed = 0;
#ifndef Q_OS_WIN
    static const QRegularExpression pattern(QStringLiteral("^welmora-(\\d+)-[0-9a-f]+$"));
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("welmora-*")}, QDir::System | QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        struct stat info
        {
        };
        if (::lstat(path.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
            continue;
        bool ok = false;
        const long long pid = match.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
            continue;
        // A process that still exists (even one we may not signal) keeps its socket.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
#else
    Q_UNUSED(folder);
#endif
    return removed;
}

void ProcessWindowFacility::ensureListening()
{
    if (m_server && m_server->isListening())
        return;
    // A main instance that was killed left its socket file behind; clear this user's stale ones first.
    removeStaleChannelSockets(QDir::tempPath());
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &ProcessWindowFacility::onNewConnection);
    }
    const QString name =
        QStringLiteral("welmora-%1-%2").arg(QCoreApplication::applicationPid()).arg(randomHex(8));
    if (!m_server->listen(name))
        throw std::runtime_error("无法建立窗口通道：" + m_server->errorString().toStdString());
}

void ProcessWindowFacility::registerReceiver(const QString& channel, Receiver receiver)
{
    ensureListening();
    m_receivers.insert(channel, std::move(receiver));
}

QProcess* ProcessWindowFacility::startChildProcess(const QStringList& arguments, bool spare)
{
    auto* process = new QProcess(this);
    process->setProgram(m_program);
    process->setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kServerVariable, m_server->fullServerName());
    env.insert(kTokenVariable, m_token);
    if (spare)
        env.insert(kSpareVariable, QStringLiteral("1"));
    else
        env.remove(kSpareVariable);
    process->setProcessEnvironment(env);
    // The child's diagnostics go to the same console as the main window's.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process, &QProcess::finished, this, [this, process] { onProcessFinished(process); });
    process->start();
    return process;
}

QString ProcessWindowFacility::createWindow(const QString& argText)
{
    const long long openedAtNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
    ensureListening();
    const QString id = QStringLiteral("window-%1").arg(m_nextId++);
    if (handToSpare(id, argText, openedAtNs)) {
        emit windowsChanged();
        scheduleSpare();
        return id;
    }
    // Only the id: the child fetches its argument text over the channel.
    m_arguments.insert(id, argText.toUtf8());
    QProcess* process = startChildProcess({QStringLiteral("multi_window"), id}, false);
    if (!process->waitForStarted(10000)) {
        const std::string reason = process->errorString().toStdString();
        process->disconnect(this);
        process->deleteLater();
        m_arguments.remove(id);
        throw std::runtime_error("无法创建窗口：" + reason);
    }
    m_children.insert(id, process);
    emit windowsChanged();
    if (m_spareWanted && !m_spare)
        scheduleSpare();
    return id;
}

void ProcessWindowFacility::startSpare()
{
    m_spareWanted = true;
    if (m_closing || (m_spare && m_spare->state() != QProcess::NotRunning))
        return;
    try {
        ensureListening();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[窗口] 备用窗口进程未启动：") + QString::fromUtf8(e.what());
        return;
    }
    m_spareId = QStringLiteral("spare-%1").arg(m_nextSpareId++);
    m_spareSocket = nullptr;
    m_spare = startChildProcess({QStringLiteral("multi_window"), m_spareId}, true);
}

void ProcessWindowFacility::scheduleSpare(int delayMs)
{
    m_spareWanted = true;
    if (m_spareScheduled || m_closing)
        return;
    m_spareScheduled = true;
    QTimer::singleShot(delayMs, this, [this] {
        m_spareScheduled = false;
        startSpare();
    });
}

qint64 ProcessWindowFacility::spareProcessId() const
{
    return m_spare && m_spare->state() != QProcess::NotRunning ? m_spare->processId() : 0;
}

bool ProcessWindowFacility::handToSpare(const QString& id, const QString& argText, long long openedAtNs)
{
    if (!m_spare)
        return false;
    // A "ready" that arrived while this instance was busy is still unread.
    drainChannels();
    if (!m_spare || m_spare->state() != QProcess::Running || !m_spareSocket ||
        m_spareSocket->state() != QLocalSocket::ConnectedState) {
        // Still loading: it stays for the next window. Gone: forget it.
        if (m_spare && m_spare->state() == QProcess::NotRunning)
            discardSpare();
        return false;
    }
    const QPointer<QLocalSocket> socket = m_spareSocket;
    Json message = Json::object();
    message["token"] = m_token.toStdString();
    message["windowId"] = id.toStdString();
    message["argText"] = argText.toStdString();
    message["openedAtNs"] = openedAtNs;
    const std::string line = message.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    m_handOverId = id;
    m_handOverTaken = false;
    socket->write(line.data(), static_cast<qint64>(line.size()));
    // The spare answers at once; its answer is read through the usual path (handleLine).
    const QDeadlineTimer deadline(kHandOverTimeoutMs);
    while (!m_handOverTaken && !deadline.hasExpired() && socket &&
           socket->state() == QLocalSocket::ConnectedState) {
        if (socket->bytesToWrite() > 0)
            socket->waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
        else if (socket->waitForReadyRead(static_cast<int>(deadline.remainingTime())) && socket &&
                 socket->bytesAvailable() > 0)
            onSocketReadyRead(socket);
    }
    const bool taken = m_handOverTaken;
    m_handOverId.clear();
    m_handOverTaken = false;
    if (!taken) {
        qWarning().noquote() << QStringLiteral("[窗口] 备用窗口进程没有应答，改为新建进程");
        discardSpare();
        return false;
    }
    if (!m_heldBack.empty())
        QTimer::singleShot(0, this, &ProcessWindowFacility::deliverHeldBack);
    // From now on the spare is the window's process.
    m_children.insert(id, m_spare);
    m_spare = nullptr;
    m_spareSocket = nullptr;
    ++m_handOvers;
    return true;
}

void ProcessWindowFacility::discardSpare()
{
    QProcess* spare = m_spare;
    m_spare = nullptr;
    m_spareSocket = nullptr;
    if (!spare)
        return;
    spare->disconnect(this);
    if (spare->state() != QProcess::NotRunning) {
        spare->kill();
        spare->waitForFinished(1000);
    }
    spare->deleteLater();
}

void ProcessWindowFacility::onProcessFinished(QProcess* process)
{
    if (process == m_spare) {
        // The spare ended before it had a window: nobody saw it, so nothing changes but the next open.
        if (!m_closing && (process->exitStatus() == QProcess::CrashExit || process->exitCode() != 0))
            qWarning().noquote() << QStringLiteral("[窗口] 备用窗口进程意外结束");
        m_spare = nullptr;
        m_spareSocket = nullptr;
        process->deleteLater();
        return;
    }
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
        if (it.value() == process) {
            onChildFinished(it.key(), process);
            return;
        }
    }
    process->deleteLater();
}

void ProcessWindowFacility::onChildFinished(const QString& id, QProcess* process)
{
    // A child often reports and exits at once: read what it sent before telling anyone it is gone.
    drainChannels();
    deliverHeldBack();
    m_children.remove(id);
    m_arguments.remove(id);
    const bool failed = process->exitStatus() == QProcess::CrashExit || process->exitCode() != 0;
    const QString reason = process->exitStatus() == QProcess::CrashExit
                               ? QStringLiteral("窗口进程意外结束")
                               : QStringLiteral("窗口进程出错退出（退出码 %1）").arg(process->exitCode());
    process->deleteLater();
    if (failed && !m_closing)
        emit windowFailed(id, reason);
    emit windowsChanged();
}

std::optional<QStringList> ProcessWindowFacility::windowIds()
{
    QStringList ids;
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
        if (it.value() && it.value()->state() != QProcess::NotRunning)
            ids << it.key();
    }
    return ids;
}

void ProcessWindowFacility::closeAllWindows()
{
    m_closing = true;
    auto children = m_children.values();
    if (m_spare)
        children.append(m_spare);
    for (const auto& process : children) {
        if (process && process->state() != QProcess::NotRunning)
            process->terminate();
    }
    for (const auto& process : children) {
        if (process && process->state() != QProcess::NotRunning && !process->waitForFinished(1500))
            process->kill();
    }
}

void ProcessWindowFacility::drainChannels()
{
    if (!m_server)
        return;
    onNewConnection();
    const auto sockets = m_server->findChildren<QLocalSocket*>();
    for (QLocalSocket* socket : sockets) {
        while (socket->waitForReadyRead(0)) {
        }
        if (socket->bytesAvailable() > 0)
            onSocketReadyRead(socket);
    }
}

int ProcessWindowFacility::openConnections() const
{
    if (!m_server)
        return 0;
    int open = 0;
    for (const QLocalSocket* socket : m_server->findChildren<QLocalSocket*>())
        if (socket->state() == QLocalSocket::ConnectedState)
            ++open;
    return open;
}

void ProcessWindowFacility::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The new socket already counts among the server's children.
        if (openConnections() > kMaxConnections) {
            noteDropped("连接数已达上限");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt stops reading from the peer once this much waits unread, so a line past the limit is noticed
        // with no more than the limit in memory.
        socket->setReadBufferSize(kMaxLineBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onSocketReadyRead(socket); });
        QTimer::singleShot(kAuthenticationTimeoutMs, socket,
                           [this, socket] { closeIfNotAuthenticated(socket); });
    }
}

void ProcessWindowFacility::closeIfNotAuthenticated(QLocalSocket* socket)
{
    // A busy event loop may not have read a hello that came in time: read it before judging.
    if (socket->state() == QLocalSocket::ConnectedState && socket->bytesAvailable() > 0)
        onSocketReadyRead(socket);
    if (socket->state() != QLocalSocket::ConnectedState || socket->property("authenticated").toBool())
        return;
    noteDropped("连接未在时限内出示令牌");
    socket->setProperty("pending", QByteArray());
    socket->abort();
}

void ProcessWindowFacility::onSocketReadyRead(QLocalSocket* socket)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    qsizetype start = 0;
    qsizetype newline = -1;
    while ((newline = buffer.indexOf('\n', start)) >= 0) {
        if (newline - start > kMaxLineBytes)
            break;
        handleLine(socket, QByteArray::fromRawData(buffer.constData() + start, newline - start));
        start = newline + 1;
        if (socket->state() != QLocalSocket::ConnectedState)
            return;
    }
    buffer.remove(0, start);
    if (buffer.indexOf('\n') > kMaxLineBytes || (buffer.indexOf('\n') < 0 && buffer.size() > kMaxLineBytes)) {
        // Nobody sends a line this long: treat it as noise and drop the peer.
        noteDropped("消息过长");
        socket->setProperty("pending", QByteArray());
        socket->abort();
        return;
    }
    socket->setProperty("pending", buffer);
}

void ProcessWindowFacility::noteDropped(const char* why)
{
    ++m_dropped;
    if (m_dropReportPending)
        return;
    // One console line a second at most, however many messages a peer forges.
    m_dropReportPending = true;
    const QString reason = QString::fromUtf8(why);
    QTimer::singleShot(1000, this, [this, reason] {
        m_dropReportPending = false;
        const int count = m_dropped - m_droppedReported;
        m_droppedReported = m_dropped;
        if (count > 0)
            qWarning().noquote() << QStringLiteral("[窗口通道] 已丢弃 %1 条消息（共 %2 条；最近一条：%3）")
                                        .arg(count)
                                        .arg(m_dropped)
                                        .arg(reason);
    });
}

bool ProcessWindowFacility::lineHasToken(const QByteArray& line, const QByteArray& token)
{
    // The token is checked on the line's first bytes, before any parsing: {"token":"<token>", …
    static const QByteArray kPrefix = QByteArrayLiteral("{\"token\":\"");
    return !token.isEmpty() && line.startsWith(kPrefix) && line.size() >= kPrefix.size() + token.size() + 1 &&
           sameToken(line.mid(kPrefix.size(), token.size()), token) &&
           line.at(kPrefix.size() + token.size()) == '"';
}

Expected<ProcessWindowFacility::ChannelLine> ProcessWindowFacility::readLine(const QByteArray& line,
                                                                             const QByteArray& token)
{
    using Result = Expected<ChannelLine>;
    if (!lineHasToken(line, token))
        return Result::failure("没有有效令牌");
    const Json message = Json::parse(line.constBegin(), line.constEnd(), nullptr, false);
    if (!message.is_object())
        return Result::failure("不是有效的 JSON");
    ChannelLine read;
    read.channel = stringMember(message, "channel");
    read.method = stringMember(message, "method");
    if (const auto args = message.find("args"); args != message.end())
        read.args = *args;
    return read;
}

void ProcessWindowFacility::handleLine(QLocalSocket* socket, const QByteArray& line)
{
    const QByteArray token = m_token.toLatin1();
    // A line with the token, even one that is not JSON, shows the connection is a child's.
    const bool hasToken = lineHasToken(line, token);
    if (hasToken)
        socket->setProperty("authenticated", true);
    const Expected<ChannelLine> read = readLine(line, token);
    if (!read) {
        noteDropped(hasToken ? "不是有效的 JSON" : "没有有效令牌");
        return;
    }
    const ChannelLine& message = *read;
    if (message.channel == kHelloChannel)
        return;
    if (message.channel == kArgumentsChannel)
        return answerArguments(socket, message.args);
    if (message.channel == kSpareChannel)
        return handleSpareMessage(socket, message.method, message.args);
    deliver(QString::fromStdString(message.channel), message.method, message.args);
}

void ProcessWindowFacility::deliver(const QString& channel, const std::string& method, const Json& args)
{
    if (m_handOverTaken) {
        // A quick window may answer right behind the spare's "taken", before createWindow() has given its
        // caller the window's id: such messages wait for the event loop (or the window's end).
        m_heldBack.push_back({channel, method, args});
        return;
    }
    const auto receiver = m_receivers.constFind(channel);
    if (receiver != m_receivers.cend())
        (*receiver)(method, args);
}

void ProcessWindowFacility::deliverHeldBack()
{
    const std::vector<HeldMessage> held = std::exchange(m_heldBack, {});
    for (const HeldMessage& message : held)
        deliver(message.channel, message.method, message.args);
}

void ProcessWindowFacility::handleSpareMessage(QLocalSocket* socket, const std::string& method,
                                               const Json& args)
{
    if (!args.is_object())
        return;
    if (method == "ready") {
        // Only the spare this instance started, told by its id and its process id, and only once.
        const auto pid = args.find("pid");
        const bool ours = m_spare && !m_spareSocket && m_spare->state() == QProcess::Running &&
                          stringMember(args, "spareId") == m_spareId.toStdString() && pid != args.end() &&
                          pid->is_number_integer() && pid->get<qint64>() == m_spare->processId();
        if (!ours) {
            noteDropped("不是本窗口启动的备用进程");
            return;
        }
        m_spareSocket = socket;
        emit spareReadyChanged();
    } else if (method == "taken") {
        if (socket == m_spareSocket && !m_handOverId.isEmpty() &&
            stringMember(args, "windowId") == m_handOverId.toStdString())
            m_handOverTaken = true;
    }
}

void ProcessWindowFacility::answerArguments(QLocalSocket* socket, const Json& args)
{
    const std::string windowId = args.is_object() ? stringMember(args, "windowId") : std::string();
    const auto found = m_arguments.constFind(QString::fromStdString(windowId));
    Json answer = Json::object();
    answer["windowId"] = windowId;
    if (found == m_arguments.cend())
        answer["error"] = "没有这个窗口的参数";
    else
        answer["argText"] = found->toStdString();
    const std::string line = answer.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    socket->write(line.data(), static_cast<qint64>(line.size()));
}

} // namespace welmora
