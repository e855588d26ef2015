#include "auth_fixture.h"
#include "features/auth/app_entry_page.h"
#include "features/auth/full_page.h"
#include "features/auth/login_page.h"
#include "features/auth/privacy_consent_dialog.h"
#include "features/help/help_page.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace welmora {
namespace {

using test::waitUntil;

class AppEntryTest : public test::AuthFixture
{
protected:
    std::unique_ptr<AppEntryPage> makeEntry()
    {
        auto entry = std::make_unique<AppEntryPage>(m_settings, *m_backend, *m_device, [this] {
            ++m_homesMade;
            auto* home = new QLabel(QStringLiteral("home"));
            home->setObjectName(QStringLiteral("home"));
            return home;
        });
        entry->setQuitHandler([this] { ++m_quits; });
        entry->resize(1280, 800);
        entry->show();
        return entry;
    }

    void storeSession(const Json& loggedIn)
    {
        m_settings.setPrivacyAgreed();
        m_settings.setJson(
            settings_keys::kAuthSession,
            Json{{"loggedIn", loggedIn}, {"phoneNumber", "13800138000"}, {"deviceNo", "old-device"}});
    }

    int m_homesMade = 0;
    int m_quits = 0;
};

TEST_F(AppEntryTest, FirstStartShowsLoginThenAsksForConsent)
{
    QElapsedTimer clock;
    clock.start();
    auto entry = makeEntry();
    EXPECT_EQ(entry->view(), AppEntryPage::View::Loading);
    ASSERT_TRUE(waitUntil([&] { return entry->view() == AppEntryPage::View::Login; }));
    EXPECT_EQ(entry->consentDialog(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return entry->consentDialog() != nullptr; }));
    EXPECT_GE(clock.elapsed(), AppEntryPage::kConsentDelayMillis - 20);

    PrivacyConsentDialog* dialog = entry->consentDialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    const QString body = dialog->body()->toPlainText();
    for (const char* part : {"尊敬的用户，欢迎您使用Fendrel！", "《隐私政策》", "《用户服务协议》",
                             "特别是免除或者限制责任的条款", "点击\"同意\"即表示您已阅读并同意上述协议。"})
        EXPECT_TRUE(body.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(dialog->agreementBox()->isChecked());
    EXPECT_FALSE(dialog->agreeButton()->isEnabled());

    // The plain words of the row toggle the box both ways.
    QTest::mouseClick(dialog->rowText(), Qt::LeftButton);
    EXPECT_TRUE(dialog->agreeButton()->isEnabled());
    QTest::mouseClick(dialog->rowText(), Qt::LeftButton);
    EXPECT_FALSE(dialog->agreeButton()->isEnabled());
    QTest::mouseClick(dialog->agreementBox(), Qt::LeftButton);
    ASSERT_TRUE(dialog->agreeButton()->isEnabled());

    // A legal page goes over the dialog; coming back leaves the dialog as it was.
    QTest::mouseClick(dialog->privacyLink(), Qt::LeftButton);
    auto* page = dialog->findChild<FullPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "隐私政策");
    EXPECT_EQ(page->geometry(), entry->window()->geometry());
    page->reject();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->agreementBox()->isChecked());
    // The agreement goes by one name: the window's bar says what the page itself is called.
    QTest::mouseClick(dialog->agreementLink(), Qt::LeftButton);
    const auto pages = dialog->findChildren<FullPage*>();
    ASSERT_FALSE(pages.isEmpty());
    FullPage* agreement = pages.last();
    auto* agreementPage = qobject_cast<HelpPage*>(agreement->content());
    ASSERT_NE(agreementPage, nullptr);
    EXPECT_EQ(agreement->title(), "用户服务协议");
    EXPECT_EQ(agreementPage->title(), agreement->title());
    agreement->reject();

    QTest::mouseClick(dialog->agreeButton(), Qt::LeftButton);
    EXPECT_TRUE(m_settings.isPrivacyAgreed());
    EXPECT_EQ(m_settings.getText(settings_keys::kPrivacyAgreedVersion), "2026-03-07");
    EXPECT_EQ(m_quits, 0);
    // The state chosen at start stays: still the login page, and no launch report on a first start.
    EXPECT_EQ(entry->view(), AppEntryPage::View::Login);
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(requestsTo("/bag/login/count/update").isEmpty());
}

TEST_F(AppEntryTest, AClickAnywhereOnTheAgreementRowTogglesTheBoxButNotOnItsLinks)
{
    auto entry = makeEntry();
    ASSERT_TRUE(waitUntil([&] { return entry->consentDialog() != nullptr; }));
    PrivacyConsentDialog* dialog = entry->consentDialog();
    QWidget* row = dialog->row();
    ASSERT_TRUE(row->isVisible());
    const QRect box = dialog->agreementBox()->geometry();
    const QRect words = dialog->rowText()->geometry();
    const QRect lastLink = dialog->agreementLink()->geometry();
    ASSERT_LT(lastLink.right() + 20, row->width());

    // The box itself, the gap between box and words, the words, the margin above them, and the free
    // space after the sentence: each click turns the tick over.
    const std::pair<const char*, QPoint> places[] = {
        {"box", box.center()},
        {"gap", QPoint((box.right() + words.left()) / 2, words.center().y())},
        {"words", words.center()},
        {"margin above", QPoint(words.center().x(), 1)},
        {"after the sentence", QPoint(row->width() - 4, row->height() / 2)},
    };
    bool ticked = false;
    for (const auto& [name, point] : places) {
        QTest::mouseClick(row->childAt(point) ? row->childAt(point) : row, Qt::LeftButton, {},
                          row->childAt(point) ? row->childAt(point)->mapFrom(row, point) : point);
        ticked = !ticked;
        EXPECT_EQ(dialog->agreementBox()->isChecked(), ticked) << name;
        EXPECT_EQ(dialog->agreeButton()->isEnabled(), ticked) << name;
    }

    // The titles open their pages and leave the tick as it is.
    int opened = 0;
    QObject::connect(dialog, &PrivacyConsentDialog::userAgreementRequested, dialog, [&] { ++opened; });
    QTest::mouseClick(dialog->agreementLink(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialog->agreementBox()->isChecked(), ticked);
    for (FullPage* page : dialog->findChildren<FullPage*>())
        page->reject();
}

TEST_F(AppEntryTest, RefusingConsentQuitsAndAsksAgainNextTime)
{
    for (int start = 1; start <= 2; ++start) {
        auto entry = makeEntry();
        ASSERT_TRUE(waitUntil([&] { return entry->consentDialog() != nullptr; }));
        QTest::mouseClick(entry->consentDialog()->refuseButton(), Qt::LeftButton);
        EXPECT_EQ(m_quits, start);
        EXPECT_FALSE(m_settings.isPrivacyAgreed());
    }
}

TEST_F(AppEntryTest, StoredSessionGoesHomeAndReportsOnce)
{
    storeSession(true);
    auto entry = makeEntry();
    ASSERT_TRUE(waitUntil([&] { return entry->view() == AppEntryPage::View::Home; }));
    EXPECT_EQ(m_homesMade, 1);
    EXPECT_EQ(entry->loginPage(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/bag/login/count/update").size() == 1; }));
    const auto fields = requestsTo("/bag/login/count/update").front().formFields();
    EXPECT_EQ(fields.size(), 3);
    EXPECT_EQ(fields.value(2), (QPair<QString, QString>("phoneNumber", "13800138000")));

    // A second entry in the same process does not report again; no consent dialog either.
    auto second = makeEntry();
    ASSERT_TRUE(waitUntil([&] { return second->view() == AppEntryPage::View::Home; }));
    waitUntil([] { return false; }, 700);
    EXPECT_EQ(requestsTo("/bag/login/count/update").size(), 1);
    EXPECT_EQ(entry->consentDialog(), nullptr);
    EXPECT_EQ(second->consentDialog(), nullptr);
}

// Sets a flag at the first paint of a widget.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget& widget, bool& painted) : m_painted(painted) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool& m_painted;
};

TEST_F(AppEntryTest, TheLaunchReportWaitsForTheFirstFrame)
{
    storeSession(true);
    // The server notes whether the page had drawn when the report reached it: a report sent before the
    // first frame arrives while the page is not even on screen.
    bool painted = false;
    std::optional<bool> paintedAtReport;
    m_server.setResponder([&](const test::ReceivedRequest& request) {
        if (request.target == "/bag/login/count/update" && !paintedAtReport)
            paintedAtReport = painted;
        return std::optional<QByteArray>(
            test::LoopbackHttpServer::response(200, "application/json", R"({"code":200})"));
    });
    // Made and given its home page, but not on screen yet.
    AppEntryPage entry(m_settings, *m_backend, *m_device, [] { return new QLabel(QStringLiteral("home")); });
    PaintWatch watch(entry, painted);
    entry.resize(420, 760);
    ASSERT_TRUE(waitUntil([&] { return entry.view() == AppEntryPage::View::Home; }));
    EXPECT_FALSE(m_backend->hasNetwork());
    EXPECT_FALSE(m_latch.reported());

    entry.show();
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/bag/login/count/update").size() == 1; }));
    EXPECT_EQ(paintedAtReport, std::optional<bool>(true));
    EXPECT_EQ(m_server.requests().size(), 1);
    EXPECT_TRUE(m_latch.reported());
    const auto fields = requestsTo("/bag/login/count/update").front().formFields();
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields.value(2), (QPair<QString, QString>("phoneNumber", "13800138000")));
}

TEST_F(AppEntryTest, SessionFlagAsTextIsNotALogin)
{
    storeSession("true");
    auto entry = makeEntry();
    ASSERT_TRUE(waitUntil([&] { return entry->view() == AppEntryPage::View::Login; }));
    EXPECT_EQ(m_homesMade, 0);
}

TEST_F(AppEntryTest, UnreadableSessionShowsTheLoginPage)
{
    m_settings.setPrivacyAgreed();
    m_preferences.setText(settings_keys::kAuthSession, "{not json");
    auto entry = makeEntry();
    ASSERT_TRUE(waitUntil([&] { return entry->view() == AppEntryPage::View::Login; }));
    EXPECT_TRUE(requestsTo("/bag/login/count/update").isEmpty());
}

TEST_F(AppEntryTest, SuccessfulLoginStoresTheSessionAndGoesHome)
{
    m_settings.setPrivacyAgreed();
    auto entry = makeEntry();
    ASSERT_TRUE(waitUntil([&] { return entry->view() == AppEntryPage::View::Login; }));
    LoginPage* login = entry->loginPage();
    QTest::keyClicks(login->phoneField(), "13800138000");
    QTest::mouseClick(login->agreementBox(), Qt::LeftButton);
    QTest::keyClick(login->phoneField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return entry->view() == AppEntryPage::View::Home; }));

    const Json session = m_settings.getJson(settings_keys::kAuthSession).value();
    EXPECT_EQ(session["loggedIn"], true);
    EXPECT_EQ(session["phoneNumber"], "13800138000");
    EXPECT_EQ(session["deviceNo"], m_device->fallbackDeviceNo());
    EXPECT_TRUE(session["loggedInAt"].is_number_integer());
    EXPECT_EQ(session["loginResponse"]["data"]["token"], "tok-1");
    ASSERT_TRUE(entry->launchInfo().has_value());
    EXPECT_EQ(entry->launchInfo()->deviceNo, m_device->fallbackDeviceNo());
    EXPECT_EQ(requestsTo("/bag/login").size(), 1);
}

} // namespace
} // namespace welmora
