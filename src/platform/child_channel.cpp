#include "child_channel.h"

#include "process_window_facility.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>

namespace welmora {

ChildChannel& ChildChannel::instance()
{
    static ChildChannel* channel = new ChildChannel; // lives until the process ends
    return *channel;
}

bool ChildChannel::startedAsSpare()
{
    return qEnvironmentVariable(ProcessWindowFacility::kSpareVariable) == QLatin1String("1");
}

bool ChildChannel::connectToMain()
{
    if (m_socket)
        return isConnected();
    m_serverName = qEnvironmentVariable(ProcessWindowFacility::kServerVariable);
    m_token = qEnvironmentVariable(ProcessWindowFacility::kTokenVariable);
    if (m_serverName.isEmpty())
        return true;
    m_socket = new QLocalSocket(this);
    // From here on the child watches its connection, reached or not: without a main instance it ends.
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, &ChildChannel::onWatchTick);
    watch->start(kWatchIntervalMs);
    m_socket->connectToServer(m_serverName);
    if (!m_socket->waitForConnected(2000))
        return false;
    connect(m_socket, &QLocalSocket::disconnected, this, &ChildChannel::mainGone);
    return send(QString::fromLatin1(ProcessWindowFacility::kHelloChannel), QStringLiteral("hello"),
                Json::object());
}

void ChildChannel::onWatchTick()
{
    if (!isConnected())
        emit mainGone();
}

bool ChildChannel::isConnected() const
{
    return m_socket && m_socket->state() == QLocalSocket::ConnectedState;
}

bool ChildChannel::send(const QString& channel, const QString& method, const Json& args)
{
    try {
        if (!isConnected())
            return false;
        Json message = Json::object();
        message["token"] = m_token.toStdString();
        message["channel"] = channel.toStdString();
        message["method"] = method.toStdString();
        message["args"] = args;
        const std::string line = message.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
        m_socket->write(line.data(), static_cast<qint64>(line.size()));
        // The window usually closes right after sending: hand the bytes over before that.
        return m_socket->waitForBytesWritten(2000) || m_socket->bytesToWrite() == 0;
    } catch (...) {
        return false;
    }
}

Expected<std::string> ChildChannel::fetchArguments(const QString& windowId, int timeoutMs)
{
    using Result = Expected<std::string>;
    try {
        if (!isConnected())
            return Result::failure("没有连接到主窗口");
        Json args = Json::object();
        args["windowId"] = windowId.toStdString();
        if (!send(QString::fromLatin1(ProcessWindowFacility::kArgumentsChannel), QStringLiteral("arguments"),
                  args))
            return Result::failure("无法向主窗口请求参数");
        // The main instance writes nothing else to a child, so the first line is the answer.
        QByteArray received;
        const QDeadlineTimer deadline(timeoutMs);
        qsizetype newline = -1;
        while ((newline = received.indexOf('\n')) < 0) {
            if (!isConnected() && m_socket->bytesAvailable() == 0)
                return Result::failure("主窗口已断开");
            if (deadline.hasExpired())
                return Result::failure("等待窗口参数超时");
            if (m_socket->bytesAvailable() == 0)
                m_socket->waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
            received += m_socket->readAll();
        }
        const Json answer =
            Json::parse(received.constBegin(), received.constBegin() + newline, nullptr, false);
        if (!answer.is_object())
            return Result::failure("窗口参数无法读取");
        if (const auto error = answer.find("error"); error != answer.end() && error->is_string())
            return Result::failure(error->get<std::string>());
        const auto text = answer.find("argText");
        if (text == answer.end() || !text->is_string())
            return Result::failure("窗口参数无法读取");
        return text->get<std::string>();
    } catch (const std::exception& e) {
        return Result::failure(e.what());
    }
}

std::optional<ChildChannel::HandOver> ChildChannel::readHandOver(const QByteArray& line,
                                                                 const QByteArray& token)
{
    if (!ProcessWindowFacility::lineHasToken(line, token))
        return std::nullopt;
    const Json message = Json::parse(line.constBegin(), line.constEnd(), nullptr, false);
    if (!message.is_object())
        return std::nullopt;
    const auto windowId = message.find("windowId");
    const auto argText = message.find("argText");
    const auto openedAt = message.find("openedAtNs");
    if (windowId == message.end() || !windowId->is_string() || argText == message.end() ||
        !argText->is_string())
        return std::nullopt;
    HandOver handOver;
    handOver.windowId = windowId->get<std::string>();
    handOver.argText = argText->get<std::string>();
    if (openedAt != message.end() && openedAt->is_number_integer())
        handOver.openedAtNs = openedAt->get<long long>();
    return handOver;
}

bool ChildChannel::offerAsSpare(const QString& spareId)
{
    if (!isConnected())
        return false;
    m_waitingForHandOver = true;
    connect(m_socket, &QLocalSocket::readyRead, this, &ChildChannel::onSpareReadyRead, Qt::UniqueConnection);
    Json args = Json::object();
    args["spareId"] = spareId.toStdString();
    args["pid"] = QCoreApplication::applicationPid();
    return send(QString::fromLatin1(ProcessWindowFacility::kSpareChannel), QStringLiteral("ready"), args);
}

void ChildChannel::onSpareReadyRead()
{
    if (!m_waitingForHandOver)
        return;
    m_received += m_socket->readAll();
    qsizetype newline = -1;
    while (m_waitingForHandOver && (newline = m_received.indexOf('\n')) >= 0) {
        const QByteArray line = m_received.left(newline);
        m_received.remove(0, newline + 1);
        const std::optional<HandOver> read = readHandOver(line, m_token.toLatin1());
        if (!read)
            continue;
        const HandOver handOver = *read;
        // One window per spare: from now on this is an ordinary child.
        m_waitingForHandOver = false;
        m_received.clear();
        Json args = Json::object();
        args["windowId"] = handOver.windowId;
        send(QString::fromLatin1(ProcessWindowFacility::kSpareChannel), QStringLiteral("taken"), args);
        emit handedOver(handOver);
    }
    // A main instance sends nothing this long; drop what cannot be a hand-over.
    if (m_received.size() > ProcessWindowFacility::kMaxLineBytes)
        m_received.clear();
}

} // namespace welmora
