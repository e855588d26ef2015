/*
 * Drives the preview popup through a real page: a click on the preview button opens it, then the
 * export or share path runs with its outside steps replaced by lambdas. The clock, save dialog,
 * share hand-off, renderer and screen grab are all injectable, so a test can force one outcome and
 * predict the file name. Results are read back from the files on disk, the toasts, the error label
 * and the `finished` signal. A redirected root folder, set before the page exists, keeps the
 * written files inside a temporary directory. The last test checks the retry delays and ratio
 * limits without any window.
 */
#include "features/formula/formula_page.h"
#include "features/formula/formula_preview_column.h"
#include "features/formula/preview_popup.h"
#include "formula_test_support.h"
#include "platform/standard_folders.h"
#include "widgets/preview_detail_table_widget.h"
#include "widgets/toast.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

namespace welmora::test {
namespace {

class PreviewPopupTest : public WorkspaceFixture
{
protected:
    // The old value is captured in the initializer list, before the body overwrites the variable.
    // Swapping the two would make the destructor restore the temporary path.
    PreviewPopupTest() : m_previousRoot(qgetenv(StandardFolders::kRootVariable))
    {
        qputenv(StandardFolders::kRootVariable, root.path().toUtf8());
    }
    ~PreviewPopupTest() override { qputenv(StandardFolders::kRootVariable, m_previousRoot); }

    // The popup belongs to the page, which the fixture keeps alive for the whole test. The result
    // is null if the click opened nothing, so callers assert on it before use.
    PreviewPopup* openPopup()
    {
        page = std::make_unique<FormulaPage>(settings, database, [] {});
        page->resize(420, 800);
        page->show();
        QTest::mouseClick(page->previewColumn()->previewButton(), Qt::LeftButton);
        PreviewPopup* popup = page->previewPopup();
        // With the clock fixed, the exported name is known in advance: `preview_<kFixedNow>.png`.
        if (popup)
            popup->setClock([] { return kFixedNow; });
        return popup;
    }

    // A folder that does not exist also lists as empty, so an empty result alone does not prove
    // that the folder was never created.
    QStringList exportsWritten() const
    {
        return QDir(QDir(StandardFolders::documentsDir()).filePath("exports")).entryList(QDir::Files);
    }

    QTemporaryDir root;
    std::unique_ptr<FormulaPage> page;

private:
    QByteArray m_previousRoot;
};

TEST_F(PreviewPopupTest, OpensOverTheWindowWithinItsBoundsAndTheBarrierClosesIt)
{
    PreviewPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    const double s = page->scale();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->geometry(), page->rect());
    EXPECT_LE(popup->dialog()->width(), std::lround(560 * s));
    // The height limit is 88 percent of the page, cut to a whole pixel: a page 800 high allows
    // 704.
    EXPECT_LE(popup->dialog()->height(), static_cast<int>(page->height() * 0.88));
    EXPECT_EQ(popup->exportButton()->text(), "导出");

    auto* table = popup->content()->findChild<PreviewDetailTableWidget*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 7);
    EXPECT_EQ(table->cell(2, 1)->text(), "60*40*30cm");
    EXPECT_EQ(table->cell(0, 0)->width(), std::lround(72 * s));

    QPointer<PreviewPopup> watched(popup);
    // The click goes straight to the popup widget near its corner, not to the dialog inside it.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(2, 2));
    // A `deleteLater()` normally waits for the event loop. Flushing the deferred deletes here lets
    // the QPointer show at once whether the popup was destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(PreviewPopupTest, CancelledSaveDialogWritesNothingAndSaysNothing)
{
    PreviewPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    int asked = 0;
    // The save dialog has three answers: a path means save there, an empty string means the user
    // cancelled, and `nullopt` means there was no dialog to ask, which leads to the exports
    // folder.
    popup->setSaveDialog([&](QWidget*, const QString&) -> std::optional<QString> {
        ++asked;
        return QString();
    });
    QSignalSpy finished(popup, &PreviewSheet::finished);
    QTest::mouseClick(popup->exportButton(), Qt::LeftButton);

    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(exportsWritten().isEmpty());
    // Cancelling must not even create the folder, which the empty listing above could not tell.
    EXPECT_FALSE(QDir(QDir(StandardFolders::documentsDir()).filePath("exports")).exists());
    EXPECT_EQ(page->toast()->currentText(), QString());
    EXPECT_EQ(popup->toast()->currentText(), QString());
    EXPECT_FALSE(popup->errorLabel()->isVisible());
    ASSERT_EQ(finished.count(), 1);
    // Argument 1 of `finished` is the written path and argument 2 the error text. Both empty is
    // how a cancel differs from success and from failure.
    EXPECT_EQ(finished[0][1].toString(), QString());
    EXPECT_EQ(finished[0][2].toString(), QString());
    // The preview stays open and ready for another try.
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->exportButton()->text(), "导出");
    EXPECT_TRUE(popup->exportButton()->isEnabled());
}

TEST_F(PreviewPopupTest, WithoutAnyDialogTheExportGoesIntoTheDocumentsFolder)
{
    PreviewPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    QString suggested;
    popup->setSaveDialog([&](QWidget*, const QString& name) -> std::optional<QString> {
        suggested = name;
        return std::nullopt;
    });
    QTest::mouseClick(popup->exportButton(), Qt::LeftButton);

    const QString expectedName = QString("preview_%1.png").arg(kFixedNow);
    EXPECT_EQ(suggested, expectedName);
    ASSERT_EQ(exportsWritten(), QStringList{expectedName});
    const QString path =
        QDir(QDir(StandardFolders::documentsDir()).filePath("exports")).filePath(expectedName);
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    const double ratio = PreviewPopup::clampedPixelRatio(page->screen()->devicePixelRatio());
    // The popup's design width is scaled and rounded first, then multiplied by the ratio and
    // rounded up: scale 1 and ratio 2 give 1120 pixels. Rounding in another order can be a pixel
    // off.
    EXPECT_EQ(image.width(), static_cast<int>(std::ceil(std::lround(560 * page->scale()) * ratio)));
    EXPECT_GT(image.height(), image.width() / 2);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)); // no border, white ground
    EXPECT_EQ(page->toast()->currentText(), "导出成功：" + path);
    EXPECT_EQ(page->toast()->currentSeconds(), 4);
    // After a successful export the popup may be gone or merely hidden, so the checks go through
    // the page and leave the old `popup` pointer alone.
    EXPECT_TRUE(page->previewPopup() == nullptr || !page->previewPopup()->isVisible());
}

TEST_F(PreviewPopupTest, TwoQuickPressesWriteOneFile)
{
    PreviewPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    QString buttonWhileBusy;
    const QString chosen = QDir(root.path()).filePath("mine.png");
    popup->setSaveDialog([&](QWidget*, const QString&) {
        buttonWhileBusy = popup->exportButton()->text();
        // This re-enters the export from inside its own dialog callback. Without the busy check
        // the callback would call itself endlessly.
        popup->shareOrExport(true); // the second press arrives while the first is still open
        return chosen;
    });
    popup->shareOrExport(true);
    EXPECT_EQ(buttonWhileBusy, "处理中...");
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_TRUE(exportsWritten().isEmpty());
}

TEST_F(PreviewPopupTest, UnwritablePathReportsAndKeepsThePopupUsable)
{
    PreviewPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // The parent folders of this path do not exist, so writing the image fails.
    popup->setSaveDialog(
        [&](QWidget*, const QString&) { return QDir(root.path()).filePath("missing/dir/x.png"); });
    EXPECT_TRUE(popup->shareOrExport(true).isEmpty());
    EXPECT_TRUE(page->toast()->currentText().startsWith("操作失败："));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->errorLabel()->isVisible());
    EXPECT_TRUE(popup->errorLabel()->text().startsWith("操作失败："));
    // The error label takes up room in the dialog, so the height limit is checked again while it
    // is showing.
    EXPECT_LE(popup->dialog()->height(), static_cast<int>(page->height() * 0.88));
    EXPECT_EQ(popup->exportButton()->text(), "导出");
    EXPECT_TRUE(popup->exportButton()->isEnabled());
}

TEST_F(PreviewPopupTest, ShareWritesThePngUnderTheTemporaryShareFolderAndHandsThatFileOver)
{
    PreviewPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    QStringList handedOver;
    // The hand-off reports success with an empty string; other text is taken as the reason for the
    // failure.
    popup->setShareHandOff([&](const QString& path, QWidget*) {
        handedOver << path;
        return QString();
    });
    // `false` selects sharing and `true` exporting. The return value is the written path, or empty
    // when the action failed or has not finished yet.
    const QString written = popup->shareOrExport(false);

    const QString expected = QDir(QDir(StandardFolders::tempDir()).filePath("share"))
                                 .filePath(QString("preview_%1.png").arg(kFixedNow));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(handedOver, QStringList{expected});
    const QImage image(expected);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.height(), image.width() / 2);
    EXPECT_TRUE(popup->isVisible()); // sharing keeps the popup open
    EXPECT_FALSE(popup->isBusy());
    EXPECT_TRUE(exportsWritten().isEmpty());

    // A desktop that refuses the file is reported, and the popup can be used again.
    popup->setShareHandOff([](const QString&, QWidget*) { return QString("没有可用的应用"); });
    EXPECT_TRUE(popup->shareOrExport(false).isEmpty());
    EXPECT_EQ(popup->errorLabel()->text(), "操作失败：没有可用的应用");
    EXPECT_EQ(popup->exportButton()->text(), "导出");
}

TEST_F(PreviewPopupTest, FailedOffscreenRenderFallsBackToCapturingTheScreen)
{
    PreviewPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // A null image from the renderer is what sends the export to the on-screen capture.
    popup->setRenderer([](double) { return QImage(); });
    popup->setSaveDialog([](QWidget*, const QString&) -> std::optional<QString> { return std::nullopt; });
    QSignalSpy finished(popup, &PreviewSheet::finished);

    EXPECT_TRUE(popup->shareOrExport(true).isEmpty()); // finishes later, after the capture
    EXPECT_EQ(popup->exportButton()->text(), "处理中...");
    // The capture runs from the event loop, which `wait` keeps turning; without it the export
    // would never finish.
    ASSERT_TRUE(finished.wait(5000));
    const QString path = finished[0][1].toString();
    EXPECT_EQ(finished[0][2].toString(), QString());
    EXPECT_EQ(exportsWritten(), QStringList{QFileInfo(path).fileName()});
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    const double ratio = PreviewPopup::clampedPixelRatio(page->screen()->devicePixelRatio());
    // A captured image takes the size of the content as laid out on screen, not the 560 design
    // width used by the offscreen render.
    EXPECT_EQ(image.width(), static_cast<int>(std::ceil(popup->content()->width() * ratio)));
    EXPECT_EQ(image.height(), static_cast<int>(std::ceil(popup->content()->height() * ratio)));
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 2).alpha(), 255); // on a white canvas
}

TEST_F(PreviewPopupTest, CaptureThatKeepsFailingEndsInScreenshotFailedAfterSixAttempts)
{
    PreviewPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    popup->setRenderer([](double) { return QImage(); });
    int attempts = 0;
    popup->setCaptureGrab([&](QWidget* boundary, double) {
        EXPECT_EQ(boundary, popup->content());
        ++attempts;
        return QImage();
    });
    bool dialogAsked = false;
    popup->setSaveDialog([&](QWidget*, const QString&) {
        dialogAsked = true;
        return QString();
    });
    QSignalSpy finished(popup, &PreviewSheet::finished);
    popup->shareOrExport(true);
    popup->shareOrExport(true); // a second press while capturing starts nothing

    // The six delays add up to 690 ms, so five seconds leaves ample room for slow machines.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.count(), 1);
    // A second capture running alongside would push this count beyond six.
    EXPECT_EQ(attempts, 6);
    EXPECT_EQ(finished[0][2].toString(), "截图失败");
    EXPECT_FALSE(dialogAsked);
    EXPECT_EQ(popup->errorLabel()->text(), "操作失败：截图失败");
    EXPECT_EQ(page->toast()->currentText(), "操作失败：截图失败");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->exportButton()->isEnabled());
    EXPECT_TRUE(exportsWritten().isEmpty());
}

// The delay grows by 30 ms per zero-based attempt: 40 + 30 * i, so attempt 5 waits 190 ms.
TEST(PreviewCaptureTest, AttemptsWaitLongerEachTime)
{
    EXPECT_EQ(kPreviewCaptureAttempts, 6);
    const int expected[] = {40, 70, 100, 130, 160, 190};
    for (int i = 0; i < kPreviewCaptureAttempts; ++i)
        EXPECT_EQ(previewCaptureDelayMs(i), expected[i]) << i;
    EXPECT_EQ(clampPreviewPixelRatio(0.5), 1.0);
    EXPECT_EQ(clampPreviewPixelRatio(3.0), 2.0);
    // Comparisons with NaN are false, so a plain range check would let it through; it has to end
    // up as 1.0.
    EXPECT_EQ(clampPreviewPixelRatio(std::nan("")), 1.0);
}

} // namespace
} // namespace welmora::test
