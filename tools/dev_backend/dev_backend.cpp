#include "dev_backend.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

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
    return m_server.listen(QHostAddress::LocalHost, port);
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
