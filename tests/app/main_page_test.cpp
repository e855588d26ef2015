/*
 * Builds a home shell that opens on the history, presses the history's order button and checks
 * that the order page is pushed over the shell, finishes loading and can be popped again. The
 * shell's page factory makes the HistoryPage, and attachOrderHistory joins its button to that
 * shell. The preference must be set before the shell is built, as it decides the first page.
 */
#include "app/main_page.h"
#include "features/history/history_page.h"
#include "features/home/home_shell.h"
#include "features/orders/order_history_page.h"
#include "storage/app_database.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(MainPageTest, ViewRecordsOnTheHistoryPushesTheOrderHistoryOverTheShell)
{
    QTemporaryDir folder;
    if (!AppDatabase::defaultFolder())
        AppDatabase::setDefaultFolder(folder.path().toStdString());
    MemoryPreferencesBackend backend;
    SettingsStore settings(backend);
    settings.setBool("ui.homeShell.showHistory", true);
    HomeShell shell(
        settings, [](HomeShell&) { return new QLabel; },
        [&settings](HomeShell& s) -> QWidget* {
            auto* page =
                new HistoryPage(settings, AppDatabase::instance(), [&s] { s.setShowHistory(false); });
            attachOrderHistory(*page, s);
            return page;
        });
    shell.resize(420, 760);
    shell.show();
    // The history page may come later than show(), so wait for it; the static_cast below relies on
    // this check.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<HistoryPage*>(shell.currentPage()) != nullptr; }, 5000));

    static_cast<HistoryPage*>(shell.currentPage())->orderHistoryButton()->click();
    ASSERT_EQ(shell.pushedPageCount(), 1);
    auto* orders = shell.topPushedPage()->findChild<OrderHistoryPage*>();
    ASSERT_NE(orders, nullptr);
    // The empty view is certain only after loading has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !orders->model().isLoading(); }, 5000));
    EXPECT_EQ(orders->currentView(), orders->emptyView());
    bool titled = false;
    for (QLabel* label : shell.topPushedPage()->findChildren<QLabel*>())
        titled = titled || label->text() == QStringLiteral("订单记录");
    EXPECT_TRUE(titled);
    EXPECT_TRUE(shell.popPage());
    EXPECT_EQ(shell.pushedPageCount(), 0);
}

} // namespace
} // namespace welmora
