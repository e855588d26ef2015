#include "legal_pages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace welmora {

UserAgreementPage::UserAgreementPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("用户服务协议"), this));
    layout->addStretch();
}

PrivacyPolicyPage::PrivacyPolicyPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("隐私政策"), this));
    layout->addStretch();
}

} // namespace welmora
