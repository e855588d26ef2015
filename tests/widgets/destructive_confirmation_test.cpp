// The question before a destructive action: "取消" is what Enter and Escape choose.
#include "widgets/destructive_confirmation.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(DestructiveConfirmationTest, CancelIsTheDefaultAndOnlyTheActionConfirms)
{
    const auto box =
        makeDestructiveConfirmation(nullptr, QStringLiteral("清空草稿箱"),
                                    QStringLiteral("确定要清空所有草稿记录吗？"), QStringLiteral("清空"));
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("取消"));
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("取消"));

    // The shown question answered by keys and by a click, as the user would.
    struct Case
    {
        const char* name;
        int key; // 0: click the action's button
        bool confirmed;
    };
    const Case cases[] = {
        {"Enter", Qt::Key_Return, false}, {"Escape", Qt::Key_Escape, false}, {"action", 0, true}};
    for (const Case& c : cases) {
        QTimer::singleShot(0, [&c] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            if (c.key != 0) {
                QTest::keyClick(shown, static_cast<Qt::Key>(c.key));
                return;
            }
            for (QAbstractButton* button : shown->buttons()) {
                if (button->text() == QStringLiteral("删除"))
                    button->click();
            }
        });
        EXPECT_EQ(confirmDestructive(nullptr, QStringLiteral("删除记录"), QStringLiteral("确定删除？"),
                                     QStringLiteral("删除")),
                  c.confirmed)
            << c.name;
    }
}

} // namespace
} // namespace welmora
