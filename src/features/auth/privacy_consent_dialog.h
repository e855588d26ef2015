#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTextBrowser;

namespace welmora {

// Asked once, on the first start: the user must agree to the privacy policy and the user agreement before
// using the program. "同意" is enabled only while the box is ticked; closing the dialog any other way is a
// refusal. The two titles in brackets push the legal pages over the dialog.
class PrivacyConsentDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrivacyConsentDialog(QWidget* parent = nullptr);

    QCheckBox* agreementBox() const { return m_box; }
    QPushButton* agreeButton() const { return m_agree; }
    QPushButton* refuseButton() const { return m_refuse; }
    QTextBrowser* body() const { return m_body; }
    // The whole agreement row (a click anywhere on it toggles the box, except on the two links), its
    // plain text and its two links.
    QWidget* row() const { return m_row; }
    QWidget* rowText() const { return m_rowText; }
    QWidget* privacyLink() const { return m_privacyLink; }
    QWidget* agreementLink() const { return m_agreementLink; }

    // The body as rich text; the operator is the one the legal texts name (a deployment setting).
    static QString bodyHtml(const QString& operatorName);

signals:
    void privacyPolicyRequested();
    void userAgreementRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitToWindow();

    QTextBrowser* m_body;
    QCheckBox* m_box;
    QWidget* m_row;
    QWidget* m_rowText;
    QWidget* m_privacyLink;
    QWidget* m_agreementLink;
    QPushButton* m_refuse;
    QPushButton* m_agree;
};

} // namespace welmora
