#include "backend_api_service.h"

#include "core/account/api_response.h"
#include "core/base/json_text.h"
#include "core/base/text_utils.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>
#include <QtDebug>

#ifndef WELMORA_BACKEND_BASE_URL
#error "WELMORA_BACKEND_BASE_URL is set by the build from cmake/deployment.cmake"
#endif

namespace welmora {

namespace {

// What Qt's network thread may hold of an answer the program has not yet taken.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// Takes the place of parameters or response body in the traces of a sensitive exchange, which also
// show the URL path without its query.
constexpr char kSensitiveNote[] = "（内容已隐藏）";
// Goes into the message handed to the callback of a sensitive exchange, so the error detail stays
// out of the user interface as well as out of the trace.
constexpr char kSensitiveFailureNote[] = "（请求失败，详情已隐藏）";

// The debug console takes one line at a time; long traces go out line by line so no line is cut.
void printTrace(const QString& text)
{
    // Empty pieces are kept, so blank lines survive: "a\n\nb\n" is printed as four lines, the last
    // one empty.
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        qInfo().noquote() << line;
}

// The size is passed explicitly, so a NUL inside the text does not end the conversion early.
QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text)
{
    return text.toStdString();
}

// Decodes by the charset the answer names. JSON without a charset is UTF-8 by definition; a charset we do
// not know, or no Content-Type at all, is read as Latin-1 so that no byte is lost or rejected.
QString decodeText(const QByteArray& bytes, const QByteArray& contentType)
{
    // For text/html; charset="utf-8" the first part gives the media type text/html. The second has
    // its "=" at index 7, so the name is charset and the value, once its quotes are stripped, is
    // utf-8. Names are compared in lower case, and when charset appears twice the later one wins.
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mediaType = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq > 0 && part.left(eq).trimmed().toLower() == "charset") {
            charset = part.mid(eq + 1).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    // An empty charset value is treated like a missing one. Types such as application/problem+json
    // count as JSON through their suffix.
    if (charset.isEmpty()) {
        const bool isJson = mediaType == "application/json" || mediaType.endsWith("+json");
        return isJson ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }
    const QByteArray lower = charset.toLower();
    if (lower == "us-ascii" || lower == "ascii")
        return QString::fromLatin1(bytes);
    // Only encodings that QStringConverter knows get a decoder; any other name drops through to
    // the Latin-1 reading at the end.
    if (const auto encoding = QStringConverter::encodingForName(charset.constData())) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

// Redirects are never followed: a 3xx would carry the form (phone and device number) to an address the
// deployment did not name, and accept a token from it.
void refuseRedirects(QNetworkRequest& request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
}

QString formText(const QList<QPair<QString, QString>>& form)
{
    // Form encoding: UTF-8 percent-encoding with "+" for blanks is what servers expect; QUrlQuery leaves
    // "+" and "&" alone inside values, so each part is encoded here.
    QStringList pairs;
    for (const auto& [name, value] : form) {
        // Blanks are exempted from percent-encoding and then turned into "+", while a real "+" has
        // already become %2B, so the two stay distinct: "a b+c" is sent as "a+b%2Bc". The result
        // is pure ASCII, which is why reading it back as Latin-1 loses nothing.
        const QByteArray n = QUrl::toPercentEncoding(name, " ").replace(' ', '+');
        const QByteArray v = QUrl::toPercentEncoding(value, " ").replace(' ', '+');
        pairs << QString::fromLatin1(n + '=' + v);
    }
    return pairs.join(u'&');
}

} // namespace

struct BackendApiService::Exchange
{
    QByteArray method;
    QUrl url;
    Json loggedParameters;
    bool sensitive = false;
    QPointer<QObject> context;
    bool hasContext = false;
    Callback done;
    bool finished = false;
    QByteArray received{};
};

BackendApiService::BackendApiService(QObject* parent)
    : BackendApiService(defaultBaseUrl(), kDefaultTimeout, parent)
{}

BackendApiService::BackendApiService(QUrl baseUrl, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), m_baseUrl(std::move(baseUrl)), m_timeout(timeout)
{}

BackendApiService::~BackendApiService() = default;

QUrl BackendApiService::defaultBaseUrl()
{
    // A variable holding only blanks counts as not set, so the configured address is used.
    const QString fromEnvironment = qEnvironmentVariable("WELMORA_BACKEND_URL").trimmed();
    if (!fromEnvironment.isEmpty())
        return QUrl(fromEnvironment);
    return QUrl(QStringLiteral(WELMORA_BACKEND_BASE_URL));
}

bool BackendApiService::isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QNetworkAccessManager& BackendApiService::network()
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        // A backend on this machine is reached directly: no system proxy lookup (which would load the
        // proxy configuration and its libraries) and no proxy that could not reach loopback anyway.
        if (isLoopbackHost(m_baseUrl.host()))
            m_network->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }
    return *m_network;
}

QUrl BackendApiService::resolve(const std::string& path) const
{
    return m_baseUrl.resolved(QUrl(fromUtf8(path)));
}

void BackendApiService::login(const std::string& deviceNo, const std::string& phoneNumber, QObject* context,
                              Callback done)
{
    Json fields = Json::object();
    fields["phoneNumber"] = phoneNumber;
    fields["deviceNo"] = deviceNo;
    fields["platform"] = kPlatform;
    postForm("/bag/login", fields, context, std::move(done));
}

void BackendApiService::updateColdStartCount(const std::string& deviceNo,
                                             const std::optional<std::string>& phoneNumber, QObject* context,
                                             Callback done)
{
    Json fields = Json::object();
    fields["deviceNo"] = deviceNo;
    fields["platform"] = kPlatform;
    if (phoneNumber) {
        // The trimmed number is what gets sent. A number of blanks only leaves the field out
        // altogether instead of sending it empty.
        const std::string phone = trim(*phoneNumber);
        if (!phone.empty())
            fields["phoneNumber"] = phone;
    }
    postForm("/bag/login/count/update", fields, context, std::move(done));
}

// Converts each member to text and passes the original object along for the trace. Anything that
// is not a JSON object yields an empty form, and the request is still sent.
void BackendApiService::postForm(const std::string& path, const Json& fields, QObject* context, Callback done,
                                 bool sensitive)
{
    QList<QPair<QString, QString>> form;
    if (fields.is_object())
        for (const auto& [name, value] : fields.items())
            form.append({fromUtf8(name), fromUtf8(jsonValueText(value))});
    post(path, form, fields, context, std::move(done), sensitive);
}

void BackendApiService::post(const std::string& path, const QList<QPair<QString, QString>>& form,
                             const Json& loggedParameters, QObject* context, Callback done, bool sensitive)
{
    Exchange exchange{"POST",  resolve(path),      loggedParameters, sensitive,
                      context, context != nullptr, std::move(done)};
    QNetworkRequest request(exchange.url);
    refuseRedirects(request);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
    request.setRawHeader("Accept", "application/json");
    const QByteArray body = formText(form).toUtf8();
    QNetworkReply* reply = nullptr;
    // The trace is written before anything can fail, so every failure line has its request line.
    if (sensitive)
        printTrace(QStringLiteral("[API 请求] POST %1%2")
                       .arg(exchange.url.path(), QString::fromUtf8(kSensitiveNote)));
    else
        printTrace(QStringLiteral("[API 请求] POST %1\n请求参数:\n%2\n")
                       .arg(exchange.url.toString(), fromUtf8(maskTokens(loggedParameters.dump(2)))));
    reply = network().post(request, body);
    send(std::move(exchange), reply);
}

void BackendApiService::get(const std::string& path, const Json& parameters, const Headers& extraHeaders,
                            QObject* context, Callback done, bool sensitive)
{
    QUrl url = resolve(path);
    QUrlQuery query(url);
    if (parameters.is_object())
        for (const auto& [name, value] : parameters.items())
            query.addQueryItem(fromUtf8(name), fromUtf8(jsonValueText(value)));
    url.setQuery(query);
    Exchange exchange{"GET", url, parameters, sensitive, context, context != nullptr, std::move(done)};
    QNetworkRequest request(url);
    refuseRedirects(request);
    request.setRawHeader("Accept", "application/json");
    for (const auto& [name, value] : extraHeaders)
        request.setRawHeader(name, value);
    if (sensitive)
        printTrace(QStringLiteral("[API 请求] GET %1%2").arg(url.path(), QString::fromUtf8(kSensitiveNote)));
    else
        printTrace(QStringLiteral("[API 请求] GET %1\n请求参数:\n%2\n")
                       .arg(url.toString(), fromUtf8(maskTokens(parameters.dump(2)))));
    send(std::move(exchange), network().get(request));
}

void BackendApiService::send(Exchange exchange, QNetworkReply* reply)
{
    auto shared = std::make_shared<Exchange>(std::move(exchange));
    // One deadline for the whole exchange, from sending to the last byte; Qt's transfer time-out only
    // watches for silence, which a slowly trickling answer would never trigger.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // never before the deadline; a coarse timer may be 5 % early
    connect(timer, &QTimer::timeout, this,
            [this, reply, shared] { finish(reply, shared, Ending::TimedOut); });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, shared] { finish(reply, shared, Ending::Finished); });
    // The answer is taken out of the reply as it comes, a small read buffer at a time: Qt's network thread
    // then stops reading from the socket until the program has taken what it holds, so an answer past the
    // limit is refused after at most the limit and one buffer were read, whatever its framing. (With a
    // buffer the size of the limit, data that never leaves the reply keeps that thread reading on.)
    // The size reaches Qt's network thread only once that thread holds the exchange; given earlier, it is
    // dropped. A POST is handed to that thread by a queued call, so the size is given again by a queued call
    // posted after it (it then arrives before any answer can), and once more when the request is out.
    reply->setReadBufferSize(kReadBufferBytes);
    const auto limitReadBuffer = [reply] { reply->setReadBufferSize(kReadBufferBytes); };
    QMetaObject::invokeMethod(reply, limitReadBuffer, Qt::QueuedConnection);
    connect(reply, &QNetworkReply::requestSent, this, limitReadBuffer);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, shared] {
        shared->received += reply->readAll();
        if (shared->received.size() > static_cast<qsizetype>(kMaxAnswerBytes))
            finish(reply, shared, Ending::TooLarge);
    });
    // A declared length past the limit ends the exchange before any of the body is read.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, shared](qint64, qint64 total) {
        if (total > static_cast<qint64>(kMaxAnswerBytes))
            finish(reply, shared, Ending::TooLarge);
    });
    timer->start(m_timeout);
}

void BackendApiService::finish(QNetworkReply* reply, const std::shared_ptr<Exchange>& exchange, Ending ending)
{
    if (exchange->finished)
        return;
    exchange->finished = true;
    reply->disconnect(this);
    if (ending != Ending::Finished)
        reply->abort();
    reply->deleteLater();

    const QString method = QString::fromLatin1(exchange->method);
    const QString fullUrl = exchange->url.toString();
    const QString urlPath = exchange->url.path();

    auto fail = [&](const QString& errorText, std::string message) {
        if (exchange->sensitive)
            printTrace(QStringLiteral("[API 异常] %1 %2（请求失败）").arg(method, urlPath));
        else
            printTrace(QStringLiteral("[API 异常] %1 %2\n错误:\n%3\n").arg(method, fullUrl, errorText));
        ApiResponseData result;
        result.message = std::move(message);
        return result;
    };

    auto deliver = [&](const ApiResponseData& result) {
        if (exchange->hasContext && exchange->context.isNull())
            return;
        if (exchange->done)
            exchange->done(result);
    };

    ApiResponseData result;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (ending == Ending::TimedOut) {
        result = fail(QStringLiteral("请求超时"), "请求超时，请稍后重试");
    } else if (ending == Ending::TooLarge) {
        const QString errorText = QStringLiteral("响应内容超过 %1 字节，已中止").arg(kMaxAnswerBytes);
        result = fail(errorText, exchange->sensitive ? std::string("请求失败") + kSensitiveFailureNote
                                                     : "请求失败：" + toUtf8(errorText));
    } else if (!statusAttribute.isValid()) {
        // No HTTP answer at all: refused, reset, name lookup, TLS.
        const QString errorText = reply->errorString();
        result = fail(errorText, exchange->sensitive ? std::string("请求失败") + kSensitiveFailureNote
                                                     : "请求失败：" + toUtf8(errorText));
    } else {
        const int status = statusAttribute.toInt();
        exchange->received += reply->readAll();
        const QString text = decodeText(exchange->received, reply->rawHeader("Content-Type"));
        const std::string utf8 = toUtf8(text);
        if (exchange->sensitive)
            printTrace(QStringLiteral("[API 响应] %1 %2 HTTP状态: %3%4")
                           .arg(method, urlPath)
                           .arg(status)
                           .arg(QString::fromUtf8(kSensitiveNote)));
        else
            printTrace(QStringLiteral("[API 响应] %1 %2\nHTTP状态: %3\n响应体:\n%4\n")
                           .arg(method, fullUrl)
                           .arg(status)
                           .arg(fromUtf8(formatRawBody(utf8))));
        if (status >= 300 && status < 400) {
            const QString errorText = QStringLiteral("HTTP %1 转向 %2，未跟随")
                                          .arg(status)
                                          .arg(QString::fromUtf8(reply->rawHeader("Location")));
            result = fail(errorText, exchange->sensitive ? std::string("请求失败") + kSensitiveFailureNote
                                                         : "请求失败：服务器要求转到其他地址（HTTP " +
                                                               std::to_string(status) + "），已拒绝");
            result.httpStatus = status;
            return deliver(result);
        }
        std::string detail;
        const Expected<Json> body = decodeBody(utf8, &detail);
        if (!body) {
            // The user reads the program's sentence; the parser's detail goes to the trace only.
            const QString errorText = fromUtf8(detail.empty() ? body.error() : detail);
            result = fail(errorText, exchange->sensitive ? std::string("请求失败") + kSensitiveFailureNote
                                                         : "请求失败：" + body.error());
        } else {
            result.body = body.value();
            result.code = parseCode(result.body);
            result.message = parseMessage(result.body);
            result.httpStatus = status;
        }
    }

    deliver(result);
}

} // namespace welmora
