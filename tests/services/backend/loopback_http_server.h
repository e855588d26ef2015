/*
 * Runs in the test's own thread on Qt signals, so nothing is accepted, read or answered unless the
 * event loop turns, which waitUntil() does. Each connection collects bytes in its own buffer until
 * the headers and the announced body are complete; the request is then recorded and handed to the
 * responder. An answered connection is closed, so a client needs a new one for its next request.
 */
#pragma once

// A minimal HTTP/1.1 server on 127.0.0.1 for tests: it records every request as received (method, path,
// headers, body) and answers each with the raw bytes the test chose, or never answers at all.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

namespace welmora::test {

struct ReceivedRequest
{
    QByteArray method;
    // The second word of the request line, query included.
    QByteArray target;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    // The form fields in the order sent.
    QList<QPair<QString, QString>> formFields() const
    {
        QByteArray text = body;
        // QUrlQuery leaves '+' alone, so it is turned into a space first. Doing this after
        // decoding would also hit encoded plus signs: "a+b%2Bc" must become "a b+c".
        text.replace('+', ' ');
        return QUrlQuery(QString::fromUtf8(text)).queryItems(QUrl::FullyDecoded);
    }
};

class LoopbackHttpServer
{
public:
    // The answer for a request; nothing = keep the connection open and never answer.
    using Responder = std::function<std::optional<QByteArray>(const ReceivedRequest&)>;

    // Port 0 lets the system choose a free port, which port() then tells. Without a responder,
    // requests get 200 with "{}".
    explicit LoopbackHttpServer(Responder responder = {}) : m_responder(std::move(responder))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    const QList<ReceivedRequest>& requests() const { return m_requests; }
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    // Content-Length counts bytes, not characters. An empty contentType leaves that header out.
    static QByteArray response(int status, const QByteArray& contentType, const QByteArray& body)
    {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
        if (!contentType.isEmpty())
            text += "Content-Type: " + contentType + "\r\n";
        text += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        return text;
    }

    static Responder always(int status, const QByteArray& contentType, const QByteArray& body)
    {
        // Captures copies, since the responder outlives the arguments.
        return [=](const ReceivedRequest&) {
            return std::optional<QByteArray>(response(status, contentType, body));
        };
    }

private:
    void accept()
    {
        // One newConnection signal can stand for several waiting connections, so the queue is
        // emptied.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Shared with the lambda below, which keeps it alive as long as the socket's
            // connection exists.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                // TCP may deliver a request in any pieces; parsing starts over with each one until
                // all of it is there.
                if (headerEnd < 0)
                    return;
                ReceivedRequest request;
                const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon > 0)
                        request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                               lines[i].mid(colon + 1).trimmed());
                }
                const qsizetype length = request.headers.value("content-length", "0").toLongLong();
                // The 4 is the blank line's "\r\n\r\n": with headerEnd at 100 and a length of 20,
                // 124 bytes are needed. Without Content-Length the body is taken as empty.
                if (buffer->size() < headerEnd + 4 + length)
                    return;
                request.body = buffer->mid(headerEnd + 4, length);
                buffer->clear();
                // Recorded before the responder runs, so requests that are never answered are
                // listed too.
                m_requests.append(request);
                const std::optional<QByteArray> answer =
                    m_responder ? m_responder(request)
                                : std::optional<QByteArray>(response(200, "application/json", "{}"));
                if (answer) {
                    socket->write(*answer);
                    // Closes only after the queued answer has been written.
                    socket->disconnectFromHost();
                }
            });
            // Deleted later because the socket is still emitting its signal at this point.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QTcpServer m_server;
    Responder m_responder;
    QList<ReceivedRequest> m_requests;
};

// Runs the event loop until the condition holds or the time is up; true when it holds.
inline bool waitUntil(const std::function<bool()>& condition, int millis = 5000)
{
    // Returns at once if the condition already holds. With a condition that is always false it
    // simply runs the event loop for the given time.
    return QTest::qWaitFor(condition, millis);
}

} // namespace welmora::test
