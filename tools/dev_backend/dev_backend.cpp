#include "dev_backend.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <memory>

namespace welmora {

namespace {

QHash<QString, QString> formFields(const QHttpServerRequest& request)
{
    // Form bodies use "+" for blanks; QUrlQuery reads "%2B" correctly but leaves a literal "+" alone.
    QByteArray body = request.body();
    body.replace('+', ' ');
    QHash<QString, QString> fields;
    const QUrlQuery query(QString::fromUtf8(body));
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded))
        fields.insert(name, value);
    return fields;
}

// The listening socket of the backend: each connection is watched before the HTTP server reads it, so
// that an oversized body is refused while it arrives. The watcher's readyRead slot is connected first
// and therefore runs before the server's, which reads everything that is available; the bytes available
// at each call are thus the bytes that arrived since the previous one.
class LimitedTcpServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        auto received = std::make_shared<qint64>(0);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, received] {
            const qint64 available = socket->bytesAvailable();
            *received += available;
            const QByteArray head = socket->peek(std::min<qint64>(available, 16 * 1024));
            if (*received > DevBackend::kMaxConnectionBytes || declaredLengthTooLong(head))
                refuse(socket);
        });
        addPendingConnection(socket);
    }

private:
    static bool declaredLengthTooLong(const QByteArray& head)
    {
        static const QRegularExpression length(QStringLiteral("\\r\\ncontent-length:\\s*(\\d+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = length.match(QString::fromLatin1(head));
        if (!match.hasMatch())
            return false;
        bool ok = false;
        const qint64 declared = match.captured(1).toLongLong(&ok);
        return !ok || declared > DevBackend::kMaxBodyBytes;
    }

    static void refuse(QTcpSocket* socket)
    {
        // The HTTP server hears nothing more of this connection.
        socket->disconnect();
        socket->readAll();
        const QByteArray body = QStringLiteral(R"({"code":413,"msg":"请求内容过大"})").toUtf8();
        socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json; charset=utf-8\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // The rest of the body is read and thrown away while the answer goes out: closing with unread data
        // would reset the connection before the peer reads the answer. The answer's length tells the peer
        // where it ends; the connection is closed when the peer closes it, or after a few seconds.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(3000, socket, [socket] {
            socket->disconnectFromHost();
            QTimer::singleShot(2000, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
        });
    }
};

QHttpServerResponse envelope(int code, const QString& message, const QJsonObject& data = {})
{
    QJsonObject object{{"code", code}, {"msg", message}};
    if (!data.isEmpty())
        object.insert("data", data);
    return QHttpServerResponse("application/json; charset=utf-8",
                               QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

DevBackend::DevBackend(QObject* parent) : QObject(parent)
{
    m_server.route("/bag/login", QHttpServerRequest::Method::Post,
                   [this](const QHttpServerRequest& request) { return login(request); });
    m_server.route("/bag/login/count/update", QHttpServerRequest::Method::Post,
                   [this](const QHttpServerRequest& request) { return countUpdate(request); });
}

quint16 DevBackend::listen(quint16 port)
{
    auto* tcp = new LimitedTcpServer(this);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        delete tcp;
        return 0;
    }
    m_server.bind(tcp);
    return tcp->serverPort();
}

QHttpServerResponse DevBackend::login(const QHttpServerRequest& request)
{
    const auto fields = formFields(request);
    const QString phone = fields.value("phoneNumber").trimmed();
    const QString deviceNo = fields.value("deviceNo").trimmed();
    static const QRegularExpression mobile(QStringLiteral("^1[3-9]\\d{9}$"));
    if (!mobile.match(phone).hasMatch())
        return envelope(400, QStringLiteral("手机号格式不正确"));
    if (deviceNo.isEmpty())
        return envelope(400, QStringLiteral("缺少设备号"));
    ++m_logins;
    const QJsonObject data{{"token", QStringLiteral("dev-%1-%2").arg(deviceNo).arg(m_logins)},
                           {"phoneNumber", phone},
                           {"deviceNo", deviceNo},
                           {"platform", fields.value("platform")},
                           {"loginAt", QDateTime::currentMSecsSinceEpoch()}};
    return envelope(200, QStringLiteral("登录成功"), data);
}

QHttpServerResponse DevBackend::countUpdate(const QHttpServerRequest& request)
{
    const auto fields = formFields(request);
    const QString deviceNo = fields.value("deviceNo").trimmed();
    if (deviceNo.isEmpty())
        return envelope(400, QStringLiteral("缺少设备号"));
    const int count = ++m_coldStarts[deviceNo];
    return envelope(200, QStringLiteral("ok"), QJsonObject{{"deviceNo", deviceNo}, {"count", count}});
}

} // namespace welmora
