#include "login_model.h"

#include "core/account/login_session.h"
#include "core/base/text_utils.h"
#include "services/backend_api_service.h"
#include "services/device_bridge_service.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QPointer>
#include <QtDebug>

namespace welmora {

LoginModel::LoginModel(SettingsStore& settings, BackendApiService& backend, DeviceBridgeService& device,
                       QObject* parent)
    : QObject(parent), m_settings(settings), m_backend(backend), m_device(device)
{}

void LoginModel::setPhoneText(const QString& text)
{
    if (text == m_phoneText && !m_status)
        return;
    m_phoneText = text;
    m_status.reset();
    emit changed();
}

void LoginModel::setAgreementTicked(bool ticked)
{
    if (ticked == m_agreementTicked)
        return;
    m_agreementTicked = ticked;
    if (ticked) {
        try {
            m_settings.setPrivacyAgreed();
        } catch (const std::exception& e) {
            // The box stays ticked for this login; the consent is asked again at the next start.
            qWarning().noquote() << "[登录] 保存隐私同意失败：" << e.what();
        }
    }
    emit changed();
}

void LoginModel::setStatus(const QString& text, bool isError)
{
    m_status = Status{text, isError};
    emit changed();
}

void LoginModel::fail(const QString& text)
{
    setStatus(text, true);
    // The status line shows it as an error; the message bar repeats it as a plain note.
    emit toastRequested({Severity::Info, text.toStdString()});
}

void LoginModel::setLoading(bool loading)
{
    m_loading = loading;
    emit changed();
}

void LoginModel::submit()
{
    if (m_loading)
        return;
    emit focusReleaseRequested();
    const std::string phone = normalizePhoneNumber(m_phoneText.toStdString());
    if (phone.empty())
        return fail(QStringLiteral("请输入手机号"));
    if (!isValidPhoneNumber(phone))
        return fail(QStringLiteral("请输入正确的国内手机号"));
    if (!m_agreementTicked)
        return fail(QStringLiteral("请先阅读并同意《用户服务协议》和《隐私政策》"));

    m_loading = true;
    setStatus(QStringLiteral("正在校验设备并登录..."), false);
    m_device.getLaunchInfo(this, [this, phone](const Expected<DeviceLaunchInfo>& info) {
        if (!info) {
            fail(QStringLiteral("登录失败：") + QString::fromStdString(info.error()));
            return setLoading(false);
        }
        const std::string deviceNo = trim(info->deviceNo);
        if (deviceNo.empty()) {
            fail(QStringLiteral("设备标识获取失败，请重试"));
            return setLoading(false);
        }
        loginWithDevice(deviceNo, phone);
    });
}

void LoginModel::loginWithDevice(const std::string& deviceNo, const std::string& phone)
{
    m_backend.login(deviceNo, phone, this, [this, deviceNo, phone](const ApiResponseData& result) {
        if (result.code != 200) {
            fail(QString::fromStdString(result.message));
            return setLoading(false);
        }
        const Json session = makeLoginSession(phone, deviceNo, m_settings.nowMillis(), result.body);
        try {
            m_settings.setJson(settings_keys::kAuthSession, session);
        } catch (const std::exception& e) {
            fail(QStringLiteral("登录失败：") + QString::fromUtf8(e.what()));
            return setLoading(false);
        }
        setStatus(QStringLiteral("登录成功，正在进入系统..."), false);
        emit toastRequested({Severity::Info, "登录成功"});
        // The entry replaces the page in answer; it removes it only after this step, so the model is
        // still there to clear its loading flag.
        QPointer<LoginModel> self(this);
        if (m_loggedIn)
            m_loggedIn(session);
        if (self)
            setLoading(false);
    });
}

} // namespace welmora
