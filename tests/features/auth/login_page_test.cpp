#include "auth_fixture.h"
#include "features/auth/full_page.h"
#include "features/auth/login_model.h"
#include "features/auth/login_page.h"
#include "features/auth/privacy_consent_dialog.h"
#include "features/help/legal_pages.h"
#include "widgets/title_bar.h"
#include "widgets/toast.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace welmora {
namespace {

using test::LoopbackHttpServer;
using test::waitUntil;

class LoginPageTest : public test::AuthFixture
{
protected:
    std::unique_ptr<LoginPage> makePage()
    {
        auto page =
            std::make_unique<LoginPage>(m_settings, *m_backend, *m_device,
                                        [this](const Json& session) { m_sessions.push_back(session); });
        page->resize(1280, 800);
        page->show();
        return page;
    }

    static QString toast(LoginPage& page) { return page.toast()->currentText(); }

    std::vector<Json> m_sessions;
};

TEST_F(LoginPageTest, FieldTakesElevenDigitsOnly)
{
    auto page = makePage();
    QTest::keyClicks(page->phoneField(), "13a8 0013-80001234");
    EXPECT_EQ(page->phoneField()->text(), "13800138000");
    EXPECT_EQ(page->model().phoneText(), "13800138000");
}

TEST_F(LoginPageTest, RulesBeforeAnyRequest)
{
    struct Case
    {
        const char* phone;
        bool tick;
        const char* message;
    };
    const Case cases[] = {
        {"", true, "请输入手机号"},
        {"  ", true, "请输入手机号"},
        {"12800138000", true, "请输入正确的国内手机号"},
        {"1380013800", true, "请输入正确的国内手机号"},
        {"13800138000", false, "请先阅读并同意《用户服务协议》和《隐私政策》"},
    };
    for (const Case& c : cases) {
        auto page = makePage();
        page->model().setPhoneText(QString::fromUtf8(c.phone));
        page->agreementBox()->setChecked(c.tick);
        QTest::mouseClick(page->loginButton(), Qt::LeftButton);
        ASSERT_TRUE(page->model().status().has_value()) << c.phone;
        EXPECT_TRUE(page->model().status()->isError);
        EXPECT_EQ(page->statusLabel()->text(), QString::fromUtf8(c.message)) << c.phone;
        EXPECT_TRUE(page->statusLine()->isVisible());
        EXPECT_EQ(toast(*page), QString::fromUtf8(c.message));
        EXPECT_FALSE(page->model().isLoading());
        // Typing clears the status line.
        QTest::keyClicks(page->phoneField(), "1");
        EXPECT_FALSE(page->statusLine()->isVisible());
    }
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_TRUE(m_sessions.empty());
}

TEST_F(LoginPageTest, SpacesAreRemovedBeforeLogin)
{
    auto page = makePage();
    page->model().setPhoneText(QStringLiteral(" 138 0013 8000 "));
    page->agreementBox()->setChecked(true);
    page->model().submit();
    ASSERT_TRUE(waitUntil([&] { return m_sessions.size() == 1; }));
    ASSERT_EQ(requestsTo("/bag/login").size(), 1);
    EXPECT_EQ(requestsTo("/bag/login").front().formFields().value(0),
              (QPair<QString, QString>("phoneNumber", "13800138000")));
    EXPECT_EQ(m_sessions.front()["phoneNumber"], "13800138000");
    EXPECT_EQ(page->statusLabel()->text(), "登录成功，正在进入系统...");
    EXPECT_FALSE(page->model().status()->isError);
    EXPECT_EQ(toast(*page), "登录成功");
    EXPECT_EQ(m_settings.getJson(settings_keys::kAuthSession).value(), m_sessions.front());
}

TEST_F(LoginPageTest, TwoQuickPressesSendOneLogin)
{
    auto page = makePage();
    QTest::keyClicks(page->phoneField(), "13800138000");
    QTest::mouseClick(page->agreementBox(), Qt::LeftButton);
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(page->model().isLoading());
    EXPECT_FALSE(page->loginButton()->isEnabled());
    EXPECT_TRUE(page->loginButton()->text().isEmpty());
    EXPECT_EQ(page->statusLabel()->text(), "正在校验设备并登录...");
    page->model().submit();
    QTest::keyClick(page->phoneField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !page->model().isLoading(); }));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(requestsTo("/bag/login").size(), 1);
    EXPECT_EQ(m_sessions.size(), 1u);
    EXPECT_TRUE(page->loginButton()->isEnabled());
}

TEST_F(LoginPageTest, FailedLoginsKeepThePage)
{
    struct Case
    {
        const char* name;
        LoopbackHttpServer::Responder responder;
        std::chrono::milliseconds timeout;
        const char* message;
    };
    const Case cases[] = {
        {"ServiceCode",
         LoopbackHttpServer::always(200, "application/json", R"({"code":1003,"msg":"账号已停用"})"),
         std::chrono::seconds(8), "账号已停用"},
        {"EmptyMessage", LoopbackHttpServer::always(200, "application/json", R"({"code":500,"message":""})"),
         std::chrono::seconds(8), "服务器返回异常"},
        {"NoAnswer", [](const test::ReceivedRequest&) { return std::optional<QByteArray>(); },
         std::chrono::milliseconds(300), "请求超时，请稍后重试"},
        // A proxy's HTML error page: a sentence in Chinese, never the JSON parser's English.
        {"NotJson", LoopbackHttpServer::always(502, "text/html", "<html>Bad Gateway</html>"),
         std::chrono::seconds(8), "请求失败：服务器返回的内容无法识别"},
        {"Redirect", LoopbackHttpServer::always(307, "application/json", R"({"code":200})"),
         std::chrono::seconds(8), "请求失败：服务器要求转到其他地址（HTTP 307），已拒绝"},
    };
    for (const Case& c : cases) {
        m_server.setResponder(c.responder);
        m_backend = std::make_unique<BackendApiService>(QUrl(m_server.baseUrl()), c.timeout);
        auto page = makePage();
        page->model().setPhoneText(QStringLiteral("13800138000"));
        page->agreementBox()->setChecked(true);
        page->model().submit();
        ASSERT_TRUE(waitUntil([&] { return !page->model().isLoading(); })) << c.name;
        EXPECT_EQ(page->statusLabel()->text(), QString::fromUtf8(c.message)) << c.name;
        EXPECT_TRUE(page->model().status()->isError);
        EXPECT_EQ(toast(*page), QString::fromUtf8(c.message)) << c.name;
    }
    EXPECT_TRUE(m_sessions.empty());
    EXPECT_FALSE(m_preferences.contains(settings_keys::kAuthSession));
}

TEST_F(LoginPageTest, AgreementSentenceTicksAndStoresTheConsent)
{
    auto page = makePage();
    EXPECT_FALSE(page->agreementBox()->isChecked());
    QTest::mouseClick(page->agreementText(), Qt::LeftButton);
    EXPECT_TRUE(page->agreementBox()->isChecked());
    EXPECT_TRUE(m_settings.isPrivacyAgreed());
    EXPECT_TRUE(m_settings.getText(settings_keys::kPrivacyAgreedVersion).has_value());
    // The sentence never unticks; the box itself does, and storing nothing then.
    QTest::mouseClick(page->agreementText(), Qt::LeftButton);
    EXPECT_TRUE(page->agreementBox()->isChecked());
    m_preferences.remove(settings_keys::kPrivacyAgreed);
    QTest::mouseClick(page->agreementBox(), Qt::LeftButton);
    EXPECT_FALSE(page->agreementBox()->isChecked());
    EXPECT_FALSE(m_settings.isPrivacyAgreed());
}

TEST_F(LoginPageTest, SupportAndManualWithoutLoggingIn)
{
    auto page = makePage();
    // A link the desktop cannot open is shown to the user to open by hand.
    qputenv("WELMORA_SUPPORT_URL", "http://[bad");
    QTest::mouseClick(page->supportButton(), Qt::LeftButton);
    qunsetenv("WELMORA_SUPPORT_URL");
    EXPECT_EQ(toast(*page), "无法直接打开客服，请手动打开链接：http://[bad");

    QTest::mouseClick(page->manualButton(), Qt::LeftButton);
    auto* manual = page->findChild<FullPage*>();
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->title(), "使用手册");
    EXPECT_TRUE(manual->isVisible());
    EXPECT_EQ(manual->geometry(), page->window()->geometry());
    // The page sits under the one title bar; its arrow closes the window over the login.
    auto* bar = manual->findChild<TitleBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->titleLabel()->text(), "使用手册");
    const QPointer<FullPage> closing(manual);
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !closing || !closing->isVisible(); }, 5000));
    EXPECT_TRUE(page->isVisible());
}

// Renders the page and the consent dialog as a person sees them at a usual window size, and checks that
// nothing is cut off. With WELMORA_SNAPSHOT_DIR set the images are kept there to look at.
TEST_F(LoginPageTest, LayoutAtAUsualWindowSize)
{
    auto page = makePage();
    page->model().setPhoneText(QStringLiteral("13800138000"));
    page->phoneField()->setText(QStringLiteral("13800138000"));
    page->agreementBox()->setChecked(true);
    page->model().setPhoneText(QStringLiteral("128"));
    page->model().submit();
    QTest::qWait(50);
    const QImage image = page->grab().toImage();
    ASSERT_EQ(image.size(), QSize(1280, 800));

    const QRect window = page->rect();
    const std::initializer_list<QWidget*> pageParts{page->loginButton(), page->supportButton(),
                                                    page->manualButton(), page->statusLine(),
                                                    page->phoneField()};
    for (QWidget* part : pageParts) {
        const QRect box(part->mapTo(page.get(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(window.contains(box)) << part->objectName().toStdString();
    }
    // The column is centred and at most 430 wide; it sits a little above the middle.
    const QRect button(page->loginButton()->mapTo(page.get(), QPoint(0, 0)), page->loginButton()->size());
    const QWidget* card = page->findChild<QWidget*>("loginCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width(), 430);
    // The whole column (badge to support bar) sits above the middle: free space splits two to three.
    const QWidget* column = card->parentWidget();
    const int above = column->mapTo(page.get(), QPoint(0, 0)).y();
    const int below = window.height() - above - column->height();
    EXPECT_LT(above, below);
    EXPECT_GT(above, 0);
    EXPECT_NEAR(button.center().x(), window.center().x(), 2);
    EXPECT_DOUBLE_EQ(page->scale(), 1.08);
    EXPECT_EQ(page->loginButton()->height(), 52); // 48 · 1.08
    EXPECT_EQ(page->statusLabel()->text(), "请输入正确的国内手机号");

    PrivacyConsentDialog dialog(page.get());
    dialog.show();
    QTest::qWait(20);
    EXPECT_LE(dialog.height(), 800 * 3 / 4);
    const QRect dialogBox = dialog.rect();
    const std::initializer_list<QWidget*> dialogParts{dialog.agreeButton(), dialog.refuseButton(),
                                                      dialog.agreementLink()};
    for (QWidget* part : dialogParts) {
        const QRect box(part->mapTo(&dialog, QPoint(0, 0)), part->size());
        EXPECT_TRUE(dialogBox.contains(box)) << part->objectName().toStdString();
    }

    const QString folder = qEnvironmentVariable("WELMORA_SNAPSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(folder + "/login_page.png");
        dialog.grab().toImage().save(folder + "/consent_dialog.png");
        FullPage* legal = FullPage::push(&dialog, QStringLiteral("隐私政策"), createPrivacyPolicyPage());
        QTest::qWait(20);
        legal->grab().toImage().save(folder + "/privacy_page.png");
    }
}

// The program shows text 1.2 times larger than the platform default; a narrow window must still show the
// whole agreement sentence and every button.
TEST_F(LoginPageTest, NarrowWindowAtTheProgramTextScale)
{
    const QFont original = QApplication::font();
    QFont larger = original;
    larger.setPointSizeF(original.pointSizeF() * 1.2);
    QApplication::setFont(larger);
    auto page = makePage();
    page->resize(480, 640);
    QTest::qWait(50);
    const QWidget* card = page->findChild<QWidget*>("loginCard");
    const QRect cardBox(card->mapTo(page.get(), QPoint(0, 0)), card->size());
    EXPECT_TRUE(page->rect().contains(cardBox));
    const auto parts = page->agreementText()->parentWidget()->findChildren<QLabel*>();
    ASSERT_EQ(parts.size(), 4);
    for (const QLabel* part : parts) {
        const QRect box(part->mapTo(card, QPoint(0, 0)), part->size());
        EXPECT_TRUE(card->rect().contains(box)) << part->text().toStdString();
        EXPECT_GE(part->width(), part->sizeHint().width()) << part->text().toStdString();
    }
    const QString folder = qEnvironmentVariable("WELMORA_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        page->grab().toImage().save(folder + "/login_page_narrow.png");
    QApplication::setFont(original);
}

} // namespace
} // namespace welmora
