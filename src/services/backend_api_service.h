#pragma once

#include "core/account/api_response.h"
#include "core/base/json.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace welmora {

// The one component that talks to the operator's HTTP service. Every request is form-encoded (or a
// query string for GET), carries "Accept: application/json", has one time-out for the whole exchange
// and ends in an ApiResponseData delivered on the event loop: success, an error answer, an unreadable
// body, a refused connection or a time-out alike. Each exchange is traced on the debug console.
// An answer longer than kMaxAnswerBytes is aborted while it arrives (a hostile or broken server cannot make
// the program buffer more than that), and the body is decoded with the nesting limit of decodeBody, so
// the work done on the GUI thread for one answer is bounded.
//
// The callback runs only while its context object still exists, so a page that closed in the meantime
// is never touched. The network stack is made at the first request, so a client that is only held costs
// nothing at start; a backend on loopback is reached without the system's proxy lookup.
class BackendApiService : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const ApiResponseData&)>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    static constexpr std::chrono::milliseconds kDefaultTimeout{8000};
    static constexpr char kPlatform[] = "DESKTOP";

    // Talks to defaultBaseUrl() with the 8-second time-out.
    explicit BackendApiService(QObject* parent = nullptr);
    BackendApiService(QUrl baseUrl, std::chrono::milliseconds timeout, QObject* parent = nullptr);
    ~BackendApiService() override;

    // The deployment's backend address: $WELMORA_BACKEND_URL when set, otherwise the address the build
    // was configured with (CMake cache variable WELMORA_BACKEND_BASE_URL).
    static QUrl defaultBaseUrl();

    QUrl baseUrl() const { return m_baseUrl; }
    // Whether a host name or address is this machine's loopback (localhost, 127.0.0.0/8, ::1): the client
    // reaches such a backend without a proxy.
    static bool isLoopbackHost(const QString& host);
    // Whether the network stack has been set up; it is, at the first request, not before.
    bool hasNetwork() const { return m_network != nullptr; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    void login(const std::string& deviceNo, const std::string& phoneNumber, QObject* context, Callback done);
    // The phone number is sent only when given and not blank.
    void updateColdStartCount(const std::string& deviceNo, const std::optional<std::string>& phoneNumber,
                              QObject* context, Callback done);

    // Fields (a JSON object, in the order to send) are converted to texts for the form; the trace shows
    // them as given.
    void postForm(const std::string& path, const Json& fields, QObject* context, Callback done,
                  bool sensitive = false);
    // The parameters become the query string; the extra headers follow "Accept" and may replace it.
    void get(const std::string& path, const Json& parameters, const Headers& extraHeaders, QObject* context,
             Callback done, bool sensitive = false);
    // The form as texts, and what the trace shows of it.
    void post(const std::string& path, const QList<QPair<QString, QString>>& form,
              const Json& loggedParameters, QObject* context, Callback done, bool sensitive = false);

private:
    struct Exchange;

    QUrl resolve(const std::string& path) const;
    QNetworkAccessManager& network();
    void send(Exchange exchange, QNetworkReply* reply);
    enum class Ending
    {
        Finished,
        TimedOut,
        TooLarge
    };
    void finish(QNetworkReply* reply, const std::shared_ptr<Exchange>& exchange, Ending ending);

    QUrl m_baseUrl;
    std::chrono::milliseconds m_timeout;
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace welmora
