#include "process_window_facility.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QVariant>
#include <stdexcept>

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

constexpr qsizetype kMaxLineBytes = 16 * 1024 * 1024;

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

void ProcessWindowFacility::ensureListening()
{
    if (m_server && m_server->isListening())
        return;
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

QString ProcessWindowFacility::createWindow(const QString& argText)
{
    ensureListening();
    const QString id = QStringLiteral("window-%1").arg(m_nextId++);
    auto* process = new QProcess(this);
    process->setProgram(m_program);
    process->setArguments({QStringLiteral("multi_window"), id, argText});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kServerVariable, m_server->fullServerName());
    env.insert(kTokenVariable, m_token);
    process->setProcessEnvironment(env);
    // The child's diagnostics go to the same console as the main window's.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process, &QProcess::finished, this, [this, id, process] {
        // A child often reports and exits at once: read what it sent before telling anyone it is gone.
        drainChannels();
        m_children.remove(id);
        process->deleteLater();
        emit windowsChanged();
    });
    process->start();
    if (!process->waitForStarted(10000)) {
        const std::string reason = process->errorString().toStdString();
        process->disconnect(this);
        process->deleteLater();
        throw std::runtime_error("无法创建窗口：" + reason);
    }
    m_children.insert(id, process);
    emit windowsChanged();
    return id;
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
    const auto children = m_children.values();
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

void ProcessWindowFacility::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onSocketReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ProcessWindowFacility::onSocketReadyRead(QLocalSocket* socket)
{
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    qsizetype newline = -1;
    while ((newline = buffer.indexOf('\n')) >= 0) {
        handleLine(buffer.left(newline));
        buffer.remove(0, newline + 1);
    }
    if (buffer.size() > kMaxLineBytes) {
        // Nobody sends this much without a line end: treat it as noise and drop the peer.
        ++m_dropped;
        socket->abort();
        return;
    }
    socket->setProperty("pending", buffer);
}

void ProcessWindowFacility::handleLine(const QByteArray& line)
{
    const Json message = Json::parse(line.constBegin(), line.constEnd(), nullptr, false);
    const auto token = message.is_object() ? message.find("token") : Json::const_iterator{};
    if (!message.is_object() || token == message.end() || !token->is_string() ||
        !sameToken(QByteArray::fromStdString(token->get<std::string>()), m_token.toLatin1())) {
        ++m_dropped;
        qWarning("[窗口通道] 已丢弃 %d 条没有有效令牌的消息", m_dropped);
        return;
    }
    const std::string channel = stringMember(message, "channel");
    const std::string method = stringMember(message, "method");
    const auto receiver = m_receivers.constFind(QString::fromStdString(channel));
    if (receiver == m_receivers.cend())
        return;
    const auto args = message.find("args");
    (*receiver)(method, args == message.end() ? Json() : *args);
}

} // namespace welmora
