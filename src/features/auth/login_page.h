#pragma once

#include "core/base/json.h"
#include "core/base/user_message.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace welmora {

class BackendApiService;
class BusyIndicator;
class DeviceBridgeService;
class LoginModel;
class SettingsStore;
class Toast;

// The phone-number login shown while no session is logged in: the product badge, the login card (phone
// field, agreement row, status line, "登录"), and the support bar (customer service, manual). The work is
// done by LoginModel; after a successful login the callback receives the stored session.
class LoginPage : public QWidget
{
    Q_OBJECT
public:
    LoginPage(SettingsStore& settings, BackendApiService& backend, DeviceBridgeService& device,
              std::function<void(const Json& session)> onLoggedIn, QWidget* parent = nullptr);

    LoginModel& model() const { return *m_model; }
    QLineEdit* phoneField() const { return m_phone; }
    QCheckBox* agreementBox() const { return m_agreement; }
    QWidget* agreementText() const { return m_agreementText; }
    QPushButton* loginButton() const { return m_login; }
    QLabel* statusLabel() const { return m_statusText; }
    QWidget* statusLine() const { return m_statusLine; }
    QPushButton* supportButton() const { return m_support; }
    QPushButton* manualButton() const { return m_manual; }
    Toast* toast() const { return m_toast; }
    double scale() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onModelChanged();
    void onPhoneEdited(const QString& text);
    void onSupportClicked();
    void applyScale(double s);
    void showToast(const UserMessage& message);

    LoginModel* m_model;
    QWidget* m_column = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_title = nullptr;
    QFrame* m_card = nullptr;
    QLabel* m_cardTitle = nullptr;
    QLineEdit* m_phone = nullptr;
    QCheckBox* m_agreement = nullptr;
    QWidget* m_agreementText = nullptr;
    QWidget* m_statusLine = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_statusText = nullptr;
    QPushButton* m_login = nullptr;
    BusyIndicator* m_spinner = nullptr;
    QPushButton* m_support = nullptr;
    QPushButton* m_manual = nullptr;
    Toast* m_toast = nullptr;
    double m_scale = 0;
};

} // namespace welmora
