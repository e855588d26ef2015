#pragma once

#include "help_page.h"
#include "operator_info.h"

#include <QDate>
#include <QList>

namespace welmora {

// One block of a legal document: a section title or a body paragraph.
struct LegalBlock
{
    enum class Kind
    {
        Section,
        Body
    };
    Kind kind;
    QString text;
};

// The common layout of the two legal documents: document title, the two date lines (both today's date
// when the page is built) and the blocks.
class LegalDocumentPage : public HelpPage
{
    Q_OBJECT
public:
    // The date lines show `date` (today by default; tests give a fixed day).
    LegalDocumentPage(const QString& barTitle, const QString& documentTitle, const QList<LegalBlock>& blocks,
                      QWidget* parent = nullptr, const QDate& date = QDate::currentDate());

    QString documentTitle() const { return m_documentTitle; }
    QString dateText() const { return m_dateText; }

    // "2026年01月05日".
    static QString formatDate(const QDate& date);

private:
    QString m_documentTitle;
    QString m_dateText;
};

// "用户服务协议", reached from the privacy consent dialog.
class UserAgreementPage : public LegalDocumentPage
{
    Q_OBJECT
public:
    explicit UserAgreementPage(QWidget* parent = nullptr, const QDate& date = QDate::currentDate());

    // The one name of the agreement: the page's bar, the window's title bar, the links and messages.
    static QString name() { return QStringLiteral("用户服务协议"); }

    static QList<LegalBlock> blocks(const OperatorInfo& info);
};

// "隐私政策", reached from the privacy consent dialog.
class PrivacyPolicyPage : public LegalDocumentPage
{
    Q_OBJECT
public:
    explicit PrivacyPolicyPage(QWidget* parent = nullptr, const QDate& date = QDate::currentDate());

    static QList<LegalBlock> blocks(const OperatorInfo& info);
};

// The legal texts as pages to push.
QWidget* createUserAgreementPage();
QWidget* createPrivacyPolicyPage();

} // namespace welmora
