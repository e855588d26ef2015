#include "child_channel.h"

#include "process_window_facility.h"

#include <QLocalSocket>

namespace welmora {

ChildChannel& ChildChannel::instance()
{
    static ChildChannel* channel = new ChildChannel; // lives until the process ends
    return *channel;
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
    m_socket->connectToServer(m_serverName);
    if (!m_socket->waitForConnected(3000))
        return false;
    connect(m_socket, &QLocalSocket::disconnected, this, &ChildChannel::mainGone);
    return true;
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

} // namespace welmora
