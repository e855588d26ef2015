/*
 * Exercises the real development backend over HTTP from outside: each test gets a freshly started
 * child process and talks to it through BackendApiService or a raw socket. SetUp learns the port
 * from the one line the process prints, so everything else depends on that line having been read
 * first. call() turns the callback API into a blocking one by running the event loop until the
 * answer is stored.
 */
#include "loopback_http_server.h"
#include "services/backend_api_service.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace welmora {
namespace {

using test::waitUntil;

// The development backend as scripts/run starts it: a child process on a free loopback port.
class DevBackendProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_process.start(QStringLiteral(WELMORA_DEV_BACKEND_PATH), {QStringLiteral("0")});
        ASSERT_TRUE(m_process.waitForStarted(5000));
        // Waits for a complete line, since the output may arrive in pieces and half a line would
        // fail the pattern below.
        ASSERT_TRUE(waitUntil([&] { return m_process.canReadLine(); }, 10000));
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        const auto match = QRegularExpression("^listening on 127\\.0\\.0\\.1:(\\d+)$").match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // toUShort gives 0 for a number that does not fit, so a printed port of 70000 matches the
        // pattern but is caught by the check for > 0.
        m_port = match.captured(1).toUShort();
        ASSERT_GT(m_port, 0);
    }
    void TearDown() override
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    ApiResponseData
    call(const std::function<void(BackendApiService&, QObject*, BackendApiService::Callback)>& send)
    {
        // The wait below is 10 s, longer than the 8 s handed to the service.
        BackendApiService api(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)),
                              std::chrono::seconds(8));
        std::optional<ApiResponseData> result;
        QObject context;
        send(api, &context, [&](const ApiResponseData& r) { result = r; });
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Without an answer the caller goes on with an empty response.
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
        return result.value_or(ApiResponseData{});
    }

    QProcess m_process;
    quint16 m_port = 0;
};

TEST_F(DevBackendProcess, AnswersLoginAndLaunchReport)
{
    const ApiResponseData login =
        call([](BackendApiService& api, QObject* context, BackendApiService::Callback done) {
            api.login("devbox01", "13800138000", context, std::move(done));
        });
    EXPECT_EQ(login.code, 200);
    EXPECT_EQ(login.message, "登录成功");
    EXPECT_EQ(login.httpStatus, 200);
    EXPECT_EQ(login.body["data"]["phoneNumber"], "13800138000");
    EXPECT_FALSE(login.body["data"]["token"].get<std::string>().empty());

    // Only the second digit differs from the accepted number, so the refusal is about the format
    // and not the length.
    const ApiResponseData wrong =
        call([](BackendApiService& api, QObject* context, BackendApiService::Callback done) {
            api.login("devbox01", "12800138000", context, std::move(done));
        });
    EXPECT_EQ(wrong.code, 400);
    EXPECT_EQ(wrong.message, "手机号格式不正确");

    // The same device reports twice and reads back 1, then 2; the first value holds only if
    // nothing was counted for it before.
    for (int expected = 1; expected <= 2; ++expected) {
        const ApiResponseData count =
            call([](BackendApiService& api, QObject* context, BackendApiService::Callback done) {
                api.updateColdStartCount("devbox01", std::nullopt, context, std::move(done));
            });
        EXPECT_EQ(count.code, 200);
        EXPECT_EQ(count.body["data"]["count"], expected);
    }
}

// Bodies past the limit are refused while they arrive: one that declares 1.5 GB gets 413 after its
// headers, and a chunked body that never ends gets 413 once the connection passed its limit. The backend
// then still answers.
TEST_F(DevBackendProcess, OversizedBodiesAreAnswered413)
{
    struct Case
    {
        const char* name;
        QByteArray head;
        QByteArray chunk; // sent again and again until the answer comes
    };
    // 1610612736 is 1.5 * 1024^3. Chunk sizes are hexadecimal, so "10000" announces the 0x10000 =
    // 65536 bytes that follow; the terminating chunk of size 0 is never sent.
    const Case cases[] = {
        {"declared 1.5 GB",
         "POST /bag/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: 1610612736\r\n\r\n",
         QByteArray(64 * 1024, 'a')},
        {"endless chunked",
         "POST /bag/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Transfer-Encoding: chunked\r\n\r\n",
         "10000\r\n" + QByteArray(0x10000, 'a') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(c.head);
        QByteArray answer;
        qint64 sent = 0;
        const bool answered = waitUntil(
            [&] {
                answer += socket.readAll();
                // A lost connection ends the wait too, so it is the check for 413 below that
                // proves an answer came.
                if (answer.contains("\r\n\r\n") || socket.state() != QAbstractSocket::ConnectedState)
                    return true;
                // Sends one chunk per poll and only while less than 1 MiB is queued, which keeps
                // memory use low if the backend stops reading.
                if (socket.bytesToWrite() < 1024 * 1024 && sent < 64 * 1024 * 1024) {
                    socket.write(c.chunk);
                    sent += c.chunk.size();
                }
                return false;
            },
            30000);
        answer += socket.readAll();
        EXPECT_TRUE(answered);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(200).toStdString();
        // 64 KiB chunks reach the 64 MiB cap after 1024 writes; staying below it shows the answer
        // came while the body was still being sent.
        EXPECT_LT(sent, 64 * 1024 * 1024);
    }
    const ApiResponseData login =
        call([](BackendApiService& api, QObject* context, BackendApiService::Callback done) {
            api.login("devbox02", "13800138000", context, std::move(done));
        });
    EXPECT_EQ(login.code, 200);
}

} // namespace
} // namespace welmora
