#pragma once

#include <QWidget>

namespace welmora {

// The user agreement, shown full-page from the privacy consent dialog and the settings.
class UserAgreementPage : public QWidget
{
    Q_OBJECT
public:
    explicit UserAgreementPage(QWidget* parent = nullptr);
};

// The privacy policy, shown full-page from the privacy consent dialog and the settings.
class PrivacyPolicyPage : public QWidget
{
    Q_OBJECT
public:
    explicit PrivacyPolicyPage(QWidget* parent = nullptr);
};

} // namespace welmora
