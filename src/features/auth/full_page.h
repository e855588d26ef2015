#pragma once

#include <QDialog>

namespace welmora {

// A page pushed over everything else in the main window (and over a dialog shown in it): it covers the
// window, has a title bar with a back arrow, and going back closes it and returns to what was below,
// unchanged.
class FullPage : public QDialog
{
    Q_OBJECT
public:
    // `over` is any widget of the window (or dialog) the page goes over; the page takes `content`.
    static FullPage* push(QWidget* over, const QString& title, QWidget* content);

    QWidget* content() const { return m_content; }
    QString title() const { return m_title; }

private:
    FullPage(QWidget* parent, const QString& title, QWidget* content);

    QString m_title;
    QWidget* m_content;
};

// The legal texts and the manual, as pages to push.
QWidget* createUserAgreementPage();
QWidget* createPrivacyPolicyPage();
QWidget* createManualPage();

} // namespace welmora
