#include "loopback_http_server.h"
#include "services/backend_api_service.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace welmora {
namespace {

using test::LoopbackHttpServer;
using test::waitUntil;

// Collects the trace lines the client writes to the debug console.
class TraceCapture
{
public:
    TraceCapture()
    {
        s_lines = {};
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { s_lines.append(text); });
    }
    ~TraceCapture() { qInstallMessageHandler(m_previous); }
    QString all() const { return s_lines.join(u'\n'); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// Sends one request and waits for its result.
ApiResponseData loginAt(BackendApiService& api, const std::string& device = "dev1",
                        const std::string& phone = "13800138000")
{
    std::optional<ApiResponseData> result;
    QObject context;
    api.login(device, phone, &context, [&](const ApiResponseData& r) { result = r; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
    return result.value_or(ApiResponseData{});
}

BackendApiService clientFor(const LoopbackHttpServer& server,
                            std::chrono::milliseconds timeout = std::chrono::seconds(8))
{
    return BackendApiService(QUrl(server.baseUrl()), timeout);
}

struct AnswerCase
{
    const char* name;
    int status;
    QByteArray contentType;
    QByteArray body;
    std::int64_t code;
    std::string message;
    int httpStatus;
};

class BackendAnswers : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(BackendAnswers, BecomeOneResult)
{
    const AnswerCase& c = GetParam();
    LoopbackHttpServer server(LoopbackHttpServer::always(c.status, c.contentType, c.body));
    auto api = clientFor(server);
    const ApiResponseData result = loginAt(api);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.httpStatus, c.httpStatus);
}

const AnswerCase kAnswers[] = {
    {"NumericTextCodeTrimmedMsg", 200, "application/json", R"({"code":"200","msg":"  登录 成功  "})", 200,
     "登录 成功", 200},
    {"UnauthorisedWithoutMessage", 401, "application/json", R"({"code":401})", 401, "服务器返回异常", 401},
    {"SuccessWithoutMessage", 200, "application/json", R"({"code":200})", 200, "操作成功", 200},
    {"EmptyBodyBadGateway", 502, "", "", -1, "服务器返回异常", 502},
    // The HTTP status does not decide: the body's code does.
    {"ServerErrorCarryingSuccess", 500, "application/json", R"({"code":200,"message":"ok"})", 200, "ok", 500},
    {"FloatCode", 200, "application/json", R"({"code":200.0,"message":"ok"})", -1, "ok", 200},
    {"NamedLatin1Charset", 200, "application/json; charset=ISO-8859-1", "{\"code\":7,\"msg\":\"caf\xe9\"}", 7,
     "café", 200},
    {"Utf8Charset", 200, "text/plain; charset=\"utf-8\"", R"({"code":7,"msg":"纸箱"})", 7, "纸箱", 200},
    // Without a charset only JSON is read as UTF-8; other types are read as Latin-1, byte for byte.
    {"NoCharsetOtherType", 200, "text/plain", "{\"code\":7,\"msg\":\"\xc3\xa9\"}", 7, "\xc3\x83\xc2\xa9",
     200},
    {"UnknownCharset", 200, "application/json; charset=x-klingon", "{\"code\":7,\"msg\":\"\xc3\xa9\"}", 7,
     "\xc3\x83\xc2\xa9", 200},
};

INSTANTIATE_TEST_SUITE_P(Bodies, BackendAnswers, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackendApiService, HtmlPageIsAFailedRequestWithTheDetailInTheTrace)
{
    LoopbackHttpServer server(
        LoopbackHttpServer::always(502, "text/html", "<html><body>Bad Gateway</body></html>"));
    auto api = clientFor(server);
    TraceCapture trace;
    const ApiResponseData result = loginAt(api);
    EXPECT_EQ(result.code, -1);
    EXPECT_EQ(result.httpStatus, -1);
    EXPECT_TRUE(result.body.empty());
    // The user reads a Chinese sentence; the parser's detail is in the trace only.
    EXPECT_EQ(result.message, "请求失败：服务器返回的内容无法识别");
    // The answer is traced before the failure.
    const QString lines = trace.all();
    const QString url = server.baseUrl() + "/bag/login";
    EXPECT_TRUE(lines.contains("[API 请求] POST " + url)) << lines.toStdString();
    EXPECT_TRUE(lines.contains("[API 响应] POST " + url +
                               "\nHTTP状态: 502\n响应体:\n<html><body>Bad Gateway</body></html>"))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains("[API 异常] POST " + url + "\n错误:\n[json.exception.parse_error"))
        << lines.toStdString();
    EXPECT_LT(lines.indexOf("[API 响应]"), lines.indexOf("[API 异常]"));
}

TEST(BackendApiService, NoAnswerWithinTheTimeOut)
{
    LoopbackHttpServer server([](const test::ReceivedRequest&) { return std::optional<QByteArray>(); });
    auto api = clientFor(server, std::chrono::milliseconds(300));
    TraceCapture trace;
    const ApiResponseData result = loginAt(api);
    EXPECT_EQ(result.code, -1);
    EXPECT_EQ(result.message, "请求超时，请稍后重试");
    EXPECT_EQ(result.httpStatus, -1);
    EXPECT_TRUE(trace.all().contains("错误:\n请求超时")) << trace.all().toStdString();
    EXPECT_EQ(BackendApiService::kDefaultTimeout, std::chrono::seconds(8));
}

TEST(BackendApiService, RefusedConnectionIsAFailedRequest)
{
    quint16 closedPort = 0;
    {
        LoopbackHttpServer gone;
        closedPort = gone.port();
    }
    BackendApiService api(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)),
                          std::chrono::seconds(8));
    const ApiResponseData result = loginAt(api);
    EXPECT_EQ(result.code, -1);
    EXPECT_EQ(result.httpStatus, -1);
    EXPECT_EQ(result.message.rfind("请求失败：", 0), 0u) << result.message;
    EXPECT_GT(result.message.size(), std::string("请求失败：").size());
}

TEST(BackendApiService, LoopbackHostsAreKnown)
{
    const struct
    {
        const char* host;
        bool loopback;
    } cases[] = {
        {"localhost", true},
        {"LocalHost", true},
        {"127.0.0.1", true},
        {"127.3.2.1", true},
        {"::1", true},
        {"10.0.0.1", false},
        {"0.0.0.0", false},
        {"backend.welmora.example", false},
        {"localhost.example", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackendApiService::isLoopbackHost(QString::fromLatin1(c.host)), c.loopback) << c.host;
    EXPECT_TRUE(BackendApiService::isLoopbackHost(QUrl(QStringLiteral("http://[::1]:8080/")).host()));
}

TEST(BackendApiService, LoopbackBackendIsReachedWithoutTheSystemProxy)
{
    // The system's proxy is one nobody listens on: a request sent through it would fail.
    quint16 deadPort = 0;
    {
        LoopbackHttpServer gone;
        deadPort = gone.port();
    }
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(deadPort);
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qputenv(name, proxy);
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");

    LoopbackHttpServer server(LoopbackHttpServer::always(200, "application/json", R"({"code":200})"));
    auto api = clientFor(server);
    // Holding the client sets up no network stack; the first request does.
    EXPECT_FALSE(api.hasNetwork());
    const ApiResponseData result = loginAt(api);
    EXPECT_TRUE(api.hasNetwork());
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    EXPECT_EQ(result.code, 200) << result.message;
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().target, "/bag/login");
}

TEST(BackendApiService, LoginSendsTheFormAndHeaders)
{
    LoopbackHttpServer server(
        LoopbackHttpServer::always(200, "application/json", R"({"code":200,"data":{"token":"t1"}})"));
    auto api = clientFor(server);
    const ApiResponseData result = loginAt(api, "ab c+&=", "13800138000");
    ASSERT_EQ(server.requests().size(), 1);
    const test::ReceivedRequest& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/bag/login");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    const QList<QPair<QString, QString>> expected{
        {"phoneNumber", "13800138000"}, {"deviceNo", "ab c+&="}, {"platform", "DESKTOP"}};
    EXPECT_EQ(request.formFields(), expected);
    EXPECT_EQ(result.code, 200);
    EXPECT_EQ(result.body["data"]["token"], "t1");
}

TEST(BackendApiService, ColdStartCountSendsAPhoneOnlyWhenNotBlank)
{
    struct Case
    {
        std::optional<std::string> phone;
        QList<QPair<QString, QString>> fields;
    };
    const Case cases[] = {
        {std::nullopt, {{"deviceNo", "d"}, {"platform", "DESKTOP"}}},
        {"   ", {{"deviceNo", "d"}, {"platform", "DESKTOP"}}},
        {" 13900139000 ", {{"deviceNo", "d"}, {"platform", "DESKTOP"}, {"phoneNumber", "13900139000"}}},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        auto api = clientFor(server);
        bool done = false;
        QObject context;
        api.updateColdStartCount("d", c.phone, &context, [&](const ApiResponseData&) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().front().target, "/bag/login/count/update");
        EXPECT_EQ(server.requests().front().formFields(), c.fields);
    }
}

TEST(BackendApiService, GetUsesTheQueryAndExtraHeaders)
{
    LoopbackHttpServer server(LoopbackHttpServer::always(200, "application/json", R"({"code":200})"));
    auto api = clientFor(server);
    std::optional<ApiResponseData> result;
    QObject context;
    api.get("/bag/info", Json{{"q", "纸 箱"}, {"n", 3}}, {{"Accept", "text/plain"}, {"X-Trace", "1"}},
            &context, [&](const ApiResponseData& r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_EQ(server.requests().size(), 1);
    const test::ReceivedRequest& request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    const QUrl target(QString::fromUtf8(request.target));
    EXPECT_EQ(target.path(), "/bag/info");
    EXPECT_EQ(QUrlQuery(target).queryItemValue("q", QUrl::FullyDecoded), "纸 箱");
    EXPECT_EQ(QUrlQuery(target).queryItemValue("n"), "3");
    EXPECT_EQ(request.headers.value("accept"), "text/plain");
    EXPECT_EQ(request.headers.value("x-trace"), "1");
    EXPECT_EQ(result->code, 200);
}

TEST(BackendApiService, SensitiveRequestsHideTheirContent)
{
    LoopbackHttpServer server(LoopbackHttpServer::always(200, "text/html", "<html>secret</html>"));
    auto api = clientFor(server);
    TraceCapture trace;
    std::optional<ApiResponseData> result;
    QObject context;
    api.postForm(
        "/bag/secret", Json{{"password", "hunter2"}}, &context, [&](const ApiResponseData& r) { result = r; },
        true);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->code, -1);
    EXPECT_EQ(result->message.find("parse"), std::string::npos) << result->message;
    const QString lines = trace.all();
    EXPECT_TRUE(lines.contains("[API 请求] POST /bag/secret")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("[API 异常] POST /bag/secret")) << lines.toStdString();
    EXPECT_FALSE(lines.contains("hunter2"));
    EXPECT_FALSE(lines.contains("secret</html>"));
    EXPECT_FALSE(lines.contains("127.0.0.1"));
}

TEST(BackendApiService, NoCallbackAfterTheCallerIsGone)
{
    LoopbackHttpServer server(LoopbackHttpServer::always(200, "application/json", R"({"code":200})"));
    auto api = clientFor(server);
    bool called = false;
    auto* context = new QObject;
    TraceCapture trace;
    api.login("d", "13800138000", context, [&](const ApiResponseData&) { called = true; });
    delete context;
    // The answer is traced as it is taken, just before the callback would run.
    ASSERT_TRUE(waitUntil([&] { return trace.all().contains("[API 响应]"); }));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(called);
}

// A server on loopback that answers every request with a chunked body that never ends: a chunk every few
// milliseconds until the client goes away.
class EndlessChunkedServer
{
public:
    EndlessChunkedServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    if (socket->property("answering").toBool())
                        return;
                    socket->setProperty("answering", true);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Transfer-Encoding: chunked\r\n\r\n");
                    auto* timer = new QTimer(socket);
                    QObject::connect(timer, &QTimer::timeout, socket, [this, socket] {
                        if (socket->bytesToWrite() > 4 * 1024 * 1024)
                            return;
                        const QByteArray chunk(64 * 1024, '[');
                        socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
                        m_sent += chunk.size();
                    });
                    timer->start(2);
                });
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    qint64 sent() const { return m_sent; }

private:
    QTcpServer m_server;
    qint64 m_sent = 0;
};

// Hostile answers end as a failed request with the usual message, the trace stays a few kilobytes, and
// none of them waits for the deadline (the time-out here is a minute, so a result that came at all came
// from the limits, not the clock).
TEST(BackendApiService, HostileAnswersAreRefusedWithinTheLimits)
{
    struct Case
    {
        const char* name;
        QByteArray body;
        const char* messageContains;
    };
    const QByteArray deep = QByteArray(15000, '[') + QByteArray(15000, ']');
    const QByteArray deepObject =
        QByteArray("{\"code\":200,\"data\":") + QByteArray(15000, '[') + QByteArray(15000, ']') + "}";
    QByteArray oversized = "{\"code\":200,\"pad\":\"";
    oversized += QByteArray(3 * 1024 * 1024, 'x');
    oversized += "\"}";
    const Case cases[] = {
        {"deep array", deep, "嵌套过深"},
        {"deep member", deepObject, "嵌套过深"},
        {"three megabytes", oversized, "响应内容超过"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server(LoopbackHttpServer::always(200, "application/json", c.body));
        auto api = clientFor(server, std::chrono::minutes(1));
        TraceCapture trace;
        const ApiResponseData result = loginAt(api);
        EXPECT_EQ(result.code, -1);
        EXPECT_EQ(result.message.rfind("请求失败：", 0), 0u) << result.message;
        EXPECT_NE(result.message.find(c.messageContains), std::string::npos) << result.message;
        EXPECT_TRUE(result.body.empty());
        EXPECT_LT(trace.all().size(), 12 * 1024);
    }

    EndlessChunkedServer endless;
    BackendApiService api(QUrl(endless.baseUrl()), std::chrono::minutes(1));
    TraceCapture trace;
    std::optional<ApiResponseData> result;
    QObject context;
    api.login("d", "13800138000", &context, [&](const ApiResponseData& r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 50000));
    EXPECT_EQ(result->code, -1);
    EXPECT_EQ(result->message.rfind("请求失败：", 0), 0u) << result->message;
    EXPECT_NE(result->message.find("响应内容超过"), std::string::npos) << result->message;
    EXPECT_LT(endless.sent(), 64 * 1024 * 1024);
}

// A backend that answers with a redirect gets no second chance: the form (phone and device number) is
// never sent to the other address, whatever the code, and the token the other server would give is not
// taken.
TEST(BackendApiService, RedirectsAreRefusedNotFollowed)
{
    LoopbackHttpServer elsewhere(LoopbackHttpServer::always(
        200, "application/json", R"({"code":200,"data":{"token":"stolen-session-token"}})"));
    const QByteArray location = elsewhere.baseUrl().toUtf8() + "/bag/login";
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        LoopbackHttpServer server([&](const test::ReceivedRequest&) {
            return std::optional<QByteArray>("HTTP/1.1 " + QByteArray::number(status) +
                                             " Moved\r\nLocation: " + location +
                                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        });
        auto api = clientFor(server);
        TraceCapture trace;
        const ApiResponseData result = loginAt(api);
        EXPECT_EQ(result.code, -1);
        EXPECT_EQ(result.httpStatus, status);
        EXPECT_EQ(result.message,
                  "请求失败：服务器要求转到其他地址（HTTP " + std::to_string(status) + "），已拒绝");
        EXPECT_TRUE(result.body.empty());
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_TRUE(trace.all().contains(QString::fromUtf8(location))) << trace.all().toStdString();
    }
    // Had any redirect been followed, its result would have come only after this server answered.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// A server on its own thread that answers one request with an endless chunked body, sent as fast as the
// client takes it (blocking writes): how much it got out is how much the client read.
class FloodingServer
{
public:
    FloodingServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FloodingServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // Ends once the client has closed the connection.
    bool waitForClose(int millis) const
    {
        return waitUntil([this] { return m_closed.load(); }, millis);
    }
    qint64 sent() const { return m_sent; }

private:
    void serve()
    {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        char request[4096];
        (void)::recv(connection, request, sizeof request, 0);
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                 "Transfer-Encoding: chunked\r\n\r\n";
        const std::string chunk = "10000\r\n" + std::string(0x10000, '[') + "\r\n";
        bool ok = ::send(connection, head.data(), head.size(), MSG_NOSIGNAL) > 0;
        // A quarter of a gigabyte at most, so a client that reads it all ends too.
        while (ok && !m_stop && m_sent < 256 * 1024 * 1024) {
            ok = ::send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL) ==
                 static_cast<ssize_t>(chunk.size());
            if (ok)
                m_sent += 0x10000;
        }
        ::close(connection);
        m_closed = true;
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_closed{false};
    std::atomic<qint64> m_sent{0};
};

// An answer past the limit is refused having read little more than the limit: the client stops taking
// data, so a server that pushes as fast as it can gets a few socket buffers' worth out, not hundreds of
// megabytes that would pile up in the program's memory first.
TEST(BackendApiService, StopsReadingAtTheAnswerLimit)
{
    for (const bool post : {true, false}) {
        SCOPED_TRACE(post ? "POST" : "GET");
        FloodingServer server;
        BackendApiService api(QUrl(server.baseUrl()), std::chrono::minutes(1));
        std::optional<ApiResponseData> result;
        QObject context;
        const auto done = [&](const ApiResponseData& r) { result = r; };
        if (post)
            api.login("d", "13800138000", &context, done);
        else
            api.get("/bag/info", Json::object(), {}, &context, done);
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 50000));
        EXPECT_EQ(result->message, "请求失败：响应内容超过 1048576 字节，已中止");
        ASSERT_TRUE(server.waitForClose(50000));
        EXPECT_LT(server.sent(), 32 * 1024 * 1024);
    }
}

// The login answer carries the session token; the trace shows only its last characters, and of the phone
// number only its last four digits, in the request and in an answer that repeats it.
TEST(BackendApiService, TraceMasksTheLoginTokenAndThePhone)
{
    const QByteArray token = "eyJhbGciOiJIUzI1NiJ9.c2VjcmV0LXNlc3Npb24.Wq9xZ";
    LoopbackHttpServer server(LoopbackHttpServer::always(
        200, "application/json",
        R"({"code":200,"data":{"token":")" + token + R"(","accessToken":"abc","phone":"13912345678"}})"));
    auto api = clientFor(server);
    TraceCapture trace;
    const ApiResponseData result = loginAt(api, "dev1", "13800138000");
    EXPECT_EQ(result.body["data"]["token"], token.toStdString());
    const QString lines = trace.all();
    EXPECT_TRUE(lines.contains("[API 响应]")) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QString::fromLatin1(token.left(20)))) << lines.toStdString();
    EXPECT_TRUE(lines.contains("\"token\": \"***q9xZ")) << lines.toStdString();
    EXPECT_FALSE(lines.contains("\"abc\"")) << lines.toStdString();
    EXPECT_FALSE(lines.contains("13800138000")) << lines.toStdString();
    EXPECT_FALSE(lines.contains("13912345678")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("\"phoneNumber\": \"***8000\"")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("\"phone\": \"***5678\"")) << lines.toStdString();
    EXPECT_EQ(server.requests().front().formFields().value(0).second, "13800138000");
}

TEST(BackendApiService, BaseAddressFromTheEnvironment)
{
    qputenv("WELMORA_BACKEND_URL", " http://127.0.0.1:9/ ");
    EXPECT_EQ(BackendApiService::defaultBaseUrl(), QUrl("http://127.0.0.1:9/"));
    qunsetenv("WELMORA_BACKEND_URL");
    EXPECT_TRUE(BackendApiService::defaultBaseUrl().isValid());
    EXPECT_FALSE(BackendApiService::defaultBaseUrl().host().isEmpty());
}

} // namespace
} // namespace welmora
