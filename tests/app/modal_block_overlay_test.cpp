/*
 * Shows a small page inside a ModalBlockOverlay and checks that blocking stops mouse, keys and
 * focus while the page's picture stays the same, and that unblocking brings input back. The
 * fixture builds the page with a button and a line edit and activates the window, which keyboard
 * focus needs.
 */
#include "app/modal_block_overlay.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace welmora {
namespace {

class ModalBlockOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        button = new QPushButton(QStringLiteral("计算"), page);
        edit = new QLineEdit(page);
        layout->addWidget(button);
        layout->addWidget(edit);
        overlay = new ModalBlockOverlay(page, nullptr);
        overlay->resize(400, 300);
        overlay->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));
        overlay->activateWindow();
    }
    // The page sits inside the overlay, so this one delete frees the button and the edit too.
    void TearDown() override { delete overlay; }

    ModalBlockOverlay* overlay = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(ModalBlockOverlayTest, BlockedPageTakesNoInputAndLooksTheSame)
{
    edit->setFocus();
    QTest::keyClicks(edit, "60");
    ASSERT_EQ(edit->text(), "60");
    // Blocking moves the focus out of the page; compare pictures without a focus frame on either side.
    edit->clearFocus();
    const QImage before = overlay->grab().toImage();
    edit->setFocus();

    overlay->setBlocking(true);
    QSignalSpy clicked(button, &QPushButton::clicked);
    // This click goes to the window and finds its target by position; the next goes straight to
    // the button. Both ways must be stopped.
    QTest::mouseClick(overlay->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(overlay, button->rect().center()));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(edit, "5");
    QTest::keyClick(overlay, Qt::Key_Tab);
    edit->setFocus(); // even a programmatic focus request is taken back
    QTest::qWait(20);
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : overlay, "7");
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(edit->text(), "60");
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(overlay->grab().toImage(), before); // no dimming, no greying

    overlay->setBlocking(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    edit->setFocus();
    QTest::keyClicks(edit, "5");
    // The 60 is from before the block and the last 5 from after it; the 5 and 7 typed in between
    // are lost.
    EXPECT_EQ(edit->text(), "605");
}

} // namespace
} // namespace welmora
