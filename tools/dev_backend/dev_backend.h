#pragma once

#include <QHash>
#include <QHostAddress>
#include <QHttpServer>
#include <QObject>

namespace welmora {

// Answers POST /bag/login and POST /bag/login/count/update as the operator's service does: form fields in,
// {"code", "msg", "data"} out. A login needs an 11-digit mobile number and a device number; the launch
// report counts the cold starts of each device. Everything is kept in memory.
//
// Request bodies are limited: a request that declares a body longer than kMaxBodyBytes, or a connection
// that sends more than kMaxConnectionBytes in all (a chunked body that never ends), is answered
// "413 Payload Too Large" and closed before the body is buffered.
class DevBackend : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBodyBytes = 64 * 1024;
    static constexpr qint64 kMaxConnectionBytes = 1024 * 1024;

    explicit DevBackend(QObject* parent = nullptr);

    // Listens on the loopback address; port 0 takes any free port. Gives the port, or 0 when it failed.
    quint16 listen(quint16 port);

    int coldStarts(const QString& deviceNo) const { return m_coldStarts.value(deviceNo); }
    // The cold starts of every device together.
    int totalColdStarts() const
    {
        int total = 0;
        for (const int count : m_coldStarts)
            total += count;
        return total;
    }

private:
    QHttpServerResponse login(const QHttpServerRequest& request);
    QHttpServerResponse countUpdate(const QHttpServerRequest& request);

    QHttpServer m_server;
    QHash<QString, int> m_coldStarts;
    int m_logins = 0;
};

} // namespace welmora
