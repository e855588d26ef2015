// The home shell: the remembered working page, back navigation, pushed pages and the support buttons.
#include "features/home/home_shell.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"
#include "storage/storage_error.h"
#include "widgets/stack_page.h"
#include "widgets/title_bar.h"
#include "widgets/toast.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace welmora {
namespace {

// Stand-ins for the calculator and the history: each has the button that switches to the other page.
class FakePage : public QWidget
{
public:
    FakePage(const QString& name, std::function<void()> onSwitch) : m_button(new QPushButton(name, this))
    {
        setObjectName(name);
        QObject::connect(m_button, &QPushButton::clicked, this, std::move(onSwitch));
    }
    QPushButton* button() const { return m_button; }

private:
    QPushButton* m_button;
};

// A pushed page with its own title bar and back signal, as the help pages have.
class OwnBack : public StackPage
{
    Q_OBJECT
};

class HomeShellTest : public ::testing::Test
{
protected:
    std::unique_ptr<HomeShell> makeShell(int width = 420)
    {
        auto shell = std::make_unique<HomeShell>(
            settings,
            [this](HomeShell& s) {
                ++formulaMade;
                return new FakePage(QStringLiteral("formula"), [&s] { s.setShowHistory(true); });
            },
            [this](HomeShell& s) {
                ++historyMade;
                return new FakePage(QStringLiteral("history"), [&s] { s.setShowHistory(false); });
            });
        shell->resize(width, 800);
        shell->show();
        return shell;
    }
    static QString pageName(const HomeShell& shell)
    {
        return shell.currentPage() ? shell.currentPage()->objectName() : QString();
    }

    MemoryPreferencesBackend backend;
    SettingsStore settings{backend};
    int formulaMade = 0;
    int historyMade = 0;
};

TEST_F(HomeShellTest, RemembersTheWorkingPageAcrossRestarts)
{
    {
        const auto shell = makeShell();
        EXPECT_EQ(pageName(*shell), "formula");
        EXPECT_FALSE(shell->showHistory());
        // The page's own button switches; the old page goes once its click handler has returned.
        QPointer<QWidget> old = shell->currentPage();
        QTest::mouseClick(static_cast<FakePage*>(shell->currentPage())->button(), Qt::LeftButton);
        EXPECT_EQ(pageName(*shell), "history");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(old.isNull());
    }
    EXPECT_TRUE(settings.getBool(settings_keys::kHomeShellShowHistory, false));
    {
        const auto restarted = makeShell();
        EXPECT_EQ(pageName(*restarted), "history");
        EXPECT_TRUE(restarted->showHistory());
        EXPECT_TRUE(restarted->backButton()->isVisibleTo(restarted.get()));
        QTest::mouseClick(restarted->backButton(), Qt::LeftButton);
        EXPECT_EQ(pageName(*restarted), "formula");
    }
    const auto third = makeShell();
    EXPECT_EQ(pageName(*third), "formula");
    EXPECT_EQ(historyMade, 2);
    EXPECT_EQ(formulaMade, 3);
}

TEST_F(HomeShellTest, UnreadableSettingShowsTheCalculator)
{
    backend.setText(settings_keys::kHomeShellShowHistory, "yes"); // a text where a boolean belongs
    const auto shell = makeShell();
    EXPECT_EQ(pageName(*shell), "formula");
}

TEST_F(HomeShellTest, PagesPushedOverTheShellKeepItsState)
{
    settings.setBool(settings_keys::kHomeShellShowHistory, false);
    const auto shell = makeShell();
    QWidget* calculator = shell->currentPage();
    EXPECT_FALSE(shell->backButton()->isVisibleTo(shell.get())); // nothing to go back to from the calculator
    shell->goBack();                                             // nothing pushed, calculator shown: nothing
    EXPECT_EQ(shell->currentPage(), calculator);

    QTest::mouseClick(shell->manualButton(), Qt::LeftButton);
    ASSERT_EQ(shell->pushedPageCount(), 1);
    QWidget* manual = shell->topPushedPage();
    EXPECT_EQ(manual->geometry(), shell->rect());
    const auto titles = manual->findChildren<QLabel*>();
    const auto hasText = [&](const QString& text) {
        return std::any_of(titles.begin(), titles.end(), [&](QLabel* l) { return l->text() == text; });
    };
    EXPECT_TRUE(hasText(QStringLiteral("使用手册")));
    EXPECT_TRUE(hasText(QStringLiteral("软件说明明细")));

    // A page that brings its own back signal is popped by it.
    auto* own = new OwnBack;
    shell->pushPage(own);
    EXPECT_EQ(shell->pushedPageCount(), 2);
    emit own->backRequested();
    EXPECT_EQ(shell->pushedPageCount(), 1);

    shell->goBack(); // the shell's back arrow closes the topmost page
    EXPECT_EQ(shell->pushedPageCount(), 0);
    EXPECT_EQ(shell->currentPage(), calculator);
    EXPECT_FALSE(shell->showHistory());
}

TEST_F(HomeShellTest, FloatingButtonsLiveInARailBesideThePage)
{
    const struct
    {
        int width;
        bool history;
        double s;
    } cases[] = {
        {420, false, 1.0}, {420, true, 1.0}, {300, true, 0.78}, {720, false, 1.08}, {1280, true, 1.08}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const auto shell = makeShell(c.width);
        shell->setShowHistory(c.history);
        QCoreApplication::processEvents();
        const auto inShell = [&](const QWidget* w) {
            return QRect(w->mapTo(shell.get(), QPoint(0, 0)), w->size());
        };
        const QRect manual = inShell(shell->manualButton());
        const QRect service = inShell(shell->customerServiceButton());
        const QRect rail = inShell(shell->buttonRail());
        const QRect page = inShell(shell->currentPage());
        const int d = qRound(46 * c.s);
        EXPECT_EQ(manual.size(), QSize(d, d));
        EXPECT_EQ(shell->titleBar()->height(), qRound(48 * c.s));
        // The rail runs from under the title bar to the bottom at the right edge, the page left of it.
        EXPECT_EQ(rail.right(), shell->width() - 1);
        EXPECT_EQ(rail.top(), shell->titleBar()->height());
        EXPECT_EQ(rail.bottom(), shell->height() - 1);
        EXPECT_EQ(rail.width(), d + 2 * qRound(HomeShell::kRailMargin * c.s));
        EXPECT_EQ(page.right() + 1, rail.left());
        EXPECT_TRUE(rail.contains(manual) && rail.contains(service));
        // The manual button level with the pages' bottom bars, the service button 10·s above it.
        EXPECT_NEAR(manual.center().y(), shell->height() - 62 * c.s / 2, 2);
        EXPECT_EQ(manual.top() - service.bottom() - 1, qRound(10 * c.s));
        EXPECT_EQ(service.left(), manual.left());
        EXPECT_FALSE(shell->customerServiceButton()->icon().isNull());
        // The shell's own messages stand over the page, never over the rail.
        shell->toast()->showMessage(
            {Severity::Info, "一条很长的提示，一直写到窗口的右边缘，看它会不会压到按钮。"});
        EXPECT_FALSE(inShell(shell->toast()).intersects(rail));
    }
}

TEST_F(HomeShellTest, CustomerServiceTriesTwiceThenSaysWhichLink)
{
    qputenv("WELMORA_SUPPORT_URL", "https://kefu.example/chat?id=7");
    const auto shell = makeShell();
    QList<QUrl> asked;
    shell->setLinkOpener([&](const QUrl& url) {
        asked << url;
        return false;
    });
    QTest::mouseClick(shell->customerServiceButton(), Qt::LeftButton);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.value(0), QUrl("https://kefu.example/chat?id=7"));
    EXPECT_EQ(shell->toast()->currentText(),
              QStringLiteral("无法打开客服链接：https://kefu.example/chat?id=7"));

    asked.clear();
    const auto other = makeShell();
    other->setLinkOpener([&](const QUrl& url) {
        asked << url;
        return true;
    });
    QTest::mouseClick(other->customerServiceButton(), Qt::LeftButton);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(other->toast()->isShowing());
    qunsetenv("WELMORA_SUPPORT_URL");
}

} // namespace
} // namespace welmora

#include "home_shell_test.moc"
