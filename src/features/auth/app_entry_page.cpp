#include "app_entry_page.h"

#include "core/account/login_session.h"
#include "features/help/legal_pages.h"
#include "full_page.h"
#include "login_page.h"
#include "privacy_consent_dialog.h"
#include "services/backend_api_service.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"
#include "widgets/after_first_frame.h"
#include "widgets/busy_indicator.h"
#include "widgets/ui_style.h"

#include <QCoreApplication>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

namespace welmora {

AppEntryPage::AppEntryPage(SettingsStore& settings, BackendApiService& backend, DeviceBridgeService& device,
                           std::function<QWidget*()> homeFactory, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_backend(backend), m_device(device),
      m_homeFactory(std::move(homeFactory)), m_stack(new QStackedLayout(this)), m_loading(new QWidget(this)),
      m_consentTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("appEntryPage"));
    m_quit = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    };

    auto* loadingLayout = new QVBoxLayout(m_loading);
    auto* ring = new BusyIndicator(28, m_loading);
    ring->setStrokeWidth(2.4);
    ring->setColour(palette::kIndigo);
    ring->setObjectName(QStringLiteral("entryLoading"));
    loadingLayout->addWidget(ring, 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);

    m_consentTimer->setSingleShot(true);
    m_consentTimer->setInterval(kConsentDelayMillis);
    m_consentTimer->setTimerType(Qt::PreciseTimer); // not before the delay; a coarse timer may be 5 % early
    connect(m_consentTimer, &QTimer::timeout, this, &AppEntryPage::showConsentDialog);

    // Both start now and do not wait for each other: the consent dialog may come up over the loading
    // indicator or over the login page, whichever is shown by then.
    QTimer::singleShot(0, this, &AppEntryPage::bootstrap);
    startConsentCheck();
}

void AppEntryPage::bootstrap()
{
    bool agreed = false;
    bool loggedIn = false;
    std::optional<Json> session;
    try {
        agreed = m_settings.isPrivacyAgreed();
        session = m_settings.getJson(settings_keys::kAuthSession);
        loggedIn = isSessionLoggedIn(session);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[启动] 读取登录状态失败：" << e.what();
        return finishBootstrap(agreed, false, std::nullopt, std::nullopt);
    }
    if (!agreed)
        return finishBootstrap(false, false, std::nullopt, std::nullopt);

    m_device.getLaunchInfo(this, [this, loggedIn, session](const Expected<DeviceLaunchInfo>& info) {
        if (!info) {
            qWarning().noquote() << "[启动] 获取设备信息失败：" << QString::fromStdString(info.error());
            return finishBootstrap(true, loggedIn, session, std::nullopt);
        }
        finishBootstrap(true, loggedIn, session, *info);
    });
}

void AppEntryPage::finishBootstrap(bool agreed, bool loggedIn, std::optional<Json> session,
                                   std::optional<DeviceLaunchInfo> launchInfo)
{
    m_ready = true;
    m_loggedIn = loggedIn;
    m_session = std::move(session);
    m_launchInfo = std::move(launchInfo);
    rebuild();
    if (!agreed)
        return;
    // The launch report is the program's first network request: it waits for the first frame of the page
    // just shown, and then for the rest of that turn of the event loop (the other work that waited for
    // the frame), so that neither the network stack nor the request delays what is drawn.
    runAfterFirstFrame(this, [this, info = m_launchInfo, phone = sessionText(m_session, "phoneNumber")] {
        QTimer::singleShot(0, this, [this, info, phone] {
            if (info)
                m_device.reportColdStartCountIfNeeded(*info, phone, m_backend);
            m_device.runStartupAnalytics(m_launchInfo, m_session);
        });
    });
}

void AppEntryPage::startConsentCheck()
{
    bool agreed = false;
    try {
        agreed = m_settings.isPrivacyAgreed();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[启动] 读取隐私同意失败：" << e.what();
    }
    if (!agreed)
        m_consentTimer->start();
}

void AppEntryPage::showConsentDialog()
{
    m_consent = new PrivacyConsentDialog(this);
    m_consent->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_consent, &PrivacyConsentDialog::privacyPolicyRequested, m_consent,
            [this] { FullPage::push(m_consent, QStringLiteral("隐私政策"), createPrivacyPolicyPage()); });
    connect(m_consent, &PrivacyConsentDialog::userAgreementRequested, m_consent,
            [this] { FullPage::push(m_consent, UserAgreementPage::name(), createUserAgreementPage()); });
    connect(m_consent, &QDialog::finished, this, &AppEntryPage::onConsentFinished);
    m_consent->open();
    emit consentDialogShown();
}

void AppEntryPage::onConsentFinished(int result)
{
    if (result != QDialog::Accepted) {
        if (m_quit)
            m_quit();
        return;
    }
    try {
        m_settings.setPrivacyAgreed();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[启动] 保存隐私同意失败：" << e.what();
    }
    // The consent dialog came up after the first frame: the analytics need not wait for another one.
    QTimer::singleShot(0, this, [this] { m_device.runStartupAnalytics(m_launchInfo, m_session); });
}

void AppEntryPage::handleLoggedIn(const Json& session)
{
    const std::string deviceNo = sessionText(session, "deviceNo").value_or(std::string());
    m_loggedIn = true;
    m_session = session;
    if (!m_launchInfo && !deviceNo.empty())
        m_launchInfo = DeviceLaunchInfo{deviceNo, true};
    rebuild();
    m_device.runStartupAnalytics(m_launchInfo, m_session);
    if (const auto phone = sessionText(session, "phoneNumber"); phone && !phone->empty())
        m_device.trackLogin(*phone);
}

void AppEntryPage::rebuild()
{
    View next = !m_ready ? View::Loading : m_loggedIn ? View::Home : View::Login;
    if (next == View::Login && !m_login) {
        m_login = new LoginPage(
            m_settings, m_backend, m_device, [this](const Json& s) { handleLoggedIn(s); }, this);
        m_stack->addWidget(m_login);
    }
    if (next == View::Home && !m_home) {
        m_home = m_homeFactory ? m_homeFactory() : new QWidget;
        m_stack->addWidget(m_home);
    }
    QWidget* shown = m_loading;
    if (next == View::Login)
        shown = m_login;
    else if (next == View::Home)
        shown = m_home;
    m_stack->setCurrentWidget(shown);
    if (next == View::Home && m_login) {
        // Deleted later: the login page is still inside its own callback when the home page replaces it.
        m_stack->removeWidget(m_login);
        m_login->hide();
        m_login->deleteLater();
        m_login = nullptr;
    }
    if (next != m_view) {
        m_view = next;
        emit viewChanged(next);
    }
}

} // namespace welmora
