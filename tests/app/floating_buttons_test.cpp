// The round customer-service and manual buttons of the home shell never lie over a control of any page,
// at the usual window size and at the smallest one.
#include "app/main_page.h"
#include "features/formula/formula_page.h"
#include "features/formula/formula_workspace.h"
#include "features/history/history_page.h"
#include "features/home/home_shell.h"
#include "features/orders/order_history_page.h"
#include "storage/app_database.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"
#include "widgets/toast.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace welmora {
namespace {

// The rectangle of the widget in the shell's own coordinates, so that widgets from different
// depths of the tree can be compared. The shell must be an ancestor of the widget, which mapTo
// requires.
QRect inShell(const QWidget* widget, const QWidget* shell)
{
    return QRect(widget->mapTo(shell, QPoint(0, 0)), widget->size());
}

// Every visible widget of the shell that is not one of the buttons, their rail or what holds them,
// that meets a button: "name (rect)".
QStringList controlsUnderButtons(const HomeShell& shell)
{
    QStringList found;
    const QWidget* buttons[] = {shell.customerServiceButton(), shell.manualButton()};
    for (const QWidget* button : buttons) {
        const QRect area = inShell(button, &shell);
        for (const QWidget* w : shell.findChildren<QWidget*>()) {
            // Hidden widgets, such as those of a page that is not shown, cannot be covered.
            // Ancestors of the button contain its area by nature and would be reported every time;
            // what is inside the button or the rail belongs to the buttons themselves.
            if (!w->isVisible() || w == button || w == shell.buttonRail() || w->isAncestorOf(button) ||
                button->isAncestorOf(w) || shell.buttonRail()->isAncestorOf(w))
                continue;
            // Only the part of the widget that its ancestors let show.
            QRect visible = inShell(w, &shell);
            // A child may reach past its parent, as scrolled content does, so its rectangle is cut
            // by each ancestor below the shell. With x from 0 to 99 in a parent that ends at 59,
            // only 0 to 59 counts; a part fully out of sight leaves an empty rectangle, which
            // intersects nothing.
            for (const QWidget* a = w->parentWidget(); a && a != &shell; a = a->parentWidget())
                visible &= inShell(a, &shell);
            if (visible.intersects(area))
                found << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                                     w->objectName());
        }
    }
    return found;
}

class FloatingButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A default folder already set for the process is kept; otherwise the database goes to
        // this test's temporary folder, before the body first asks for AppDatabase::instance().
        if (!AppDatabase::defaultFolder())
            AppDatabase::setDefaultFolder(m_folder.path().toStdString());
    }

    // Builds a shell with real pages, opened on the calculator or on the history as `history`
    // says. The page callbacks keep `this` and the shell by reference, so the shell must not
    // outlive the fixture.
    std::unique_ptr<HomeShell> makeShell(QSize size, bool history)
    {
        settings.setBool("ui.homeShell.showHistory", history);
        auto shell = std::make_unique<HomeShell>(
            settings,
            [this](HomeShell& s) -> QWidget* {
                return new FormulaPage(settings, AppDatabase::instance(), [&s] { s.setShowHistory(true); });
            },
            [this](HomeShell& s) -> QWidget* {
                auto* page =
                    new HistoryPage(settings, AppDatabase::instance(), [&s] { s.setShowHistory(false); });
                attachOrderHistory(*page, s);
                return page;
            });
        shell->resize(size);
        shell->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        return shell;
    }

    QTemporaryDir m_folder;
    // Declared before the settings, which are built on it and must be destroyed first.
    MemoryPreferencesBackend backend;
    SettingsStore settings{backend};
};

TEST_F(FloatingButtonsTest, NoControlOfTheCalculatorHistoryOrOrderPagesLiesUnderThem)
{
    // Enough saved records for the history's list to scroll.
    {
        // The heights run from 20 to 49, so the thirty calculations differ. This shell is gone
        // before the measured ones are built; the records reach them through the shared database.
        const auto shell = makeShell({1280, 800}, false);
        auto* formula = qobject_cast<FormulaPage*>(shell->currentPage());
        ASSERT_NE(formula, nullptr);
        for (int i = 0; i < 30; ++i) {
            formula->workspace().setInput(FormulaInput::height, std::to_string(20 + i));
            formula->workspace().onCalculatePressed();
        }
    }

    for (const QSize size : {QSize(1280, 800), QSize(720, 560)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const auto shell = makeShell(size, false);
        auto* formula = qobject_cast<FormulaPage*>(shell->currentPage());
        ASSERT_NE(formula, nullptr);
        formula->showToast({Severity::Info,
                            "一条很长的提示，从页面的左边一直写到右边，看它的右端是否落在圆形按钮下面。"
                            "一条很长的提示，从页面的左边一直写到右边。"});
        QCoreApplication::processEvents();
        const QRect service = inShell(shell->customerServiceButton(), shell.get());
        const QRect manual = inShell(shell->manualButton(), shell.get());
        EXPECT_TRUE(shell->customerServiceButton()->isVisible());
        // QRect::bottom() is the last row inside, y + height - 1, so a strict less-than means that
        // the buttons share no row. In the same way, at width 720 the last column is 719.
        EXPECT_LT(service.bottom(), manual.top());
        EXPECT_LE(manual.right(), shell->width() - 1);
        // The page as a whole, painted items included, ends left of the buttons.
        EXPECT_FALSE(inShell(formula, shell.get()).intersects(service));
        EXPECT_FALSE(inShell(formula, shell.get()).intersects(manual));
        // Without a visible toast the next check would pass without testing it.
        EXPECT_TRUE(formula->toast()->isVisible());
        EXPECT_TRUE(controlsUnderButtons(*shell).isEmpty())
            << controlsUnderButtons(*shell).join(", ").toStdString();

        shell->setShowHistory(true);
        QCoreApplication::processEvents();
        auto* history = qobject_cast<HistoryPage*>(shell->currentPage());
        ASSERT_NE(history, nullptr);
        auto* list = history->findChild<QTableView*>();
        ASSERT_NE(list, nullptr);
        // The bar shows only once the list holds enough rows, so wait for it; while hidden it
        // would be skipped by controlsUnderButtons.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->verticalScrollBar()->isVisible(); }, 5000));
        EXPECT_FALSE(inShell(history, shell.get()).intersects(service));
        EXPECT_FALSE(inShell(list->verticalScrollBar(), shell.get()).intersects(manual));
        EXPECT_TRUE(controlsUnderButtons(*shell).isEmpty())
            << controlsUnderButtons(*shell).join(", ").toStdString();

        // The order history goes over the whole shell: the buttons are under it, covering nothing.
        history->orderHistoryButton()->click();
        ASSERT_EQ(shell->pushedPageCount(), 1);
        QCoreApplication::processEvents();
        // childAt gives the topmost visible child at a point, so finding the pushed page or
        // something inside it at a button's centre shows that the page lies over the button.
        for (const QRect& button : {service, manual}) {
            const QWidget* top = shell->childAt(button.center());
            ASSERT_NE(top, nullptr);
            EXPECT_TRUE(shell->topPushedPage() == top || shell->topPushedPage()->isAncestorOf(top));
        }
    }
}

} // namespace
} // namespace welmora
