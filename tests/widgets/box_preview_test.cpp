#include "platform/standard_folders.h"
#include "widgets/box_preview.h"
#include "widgets/flat_preview_view.h"
#include "widgets/folded_preview_view.h"
#include "widgets/preview_toolbar.h"
#include "widgets/toast.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace welmora {
namespace {

BoxPreviewInputs board(PaperBoxType style = PaperBoxType::type1, double connection = 0)
{
    BoxPreviewInputs in;
    in.style = style;
    in.length = 60;
    in.width = 40;
    in.height = 30;
    in.ear = 4;
    in.connection = connection;
    in.s = 1;
    return in;
}

// Every test writes under its own data root, so exports never meet files of another test.
class BoxPreviewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_previousRoot = qgetenv(StandardFolders::kRootVariable);
        qputenv(StandardFolders::kRootVariable, m_root.path().toUtf8());
    }
    void TearDown() override { qputenv(StandardFolders::kRootVariable, m_previousRoot); }

    QString root() const { return m_root.path(); }

    static void showAndWait(QWidget& widget)
    {
        widget.resize(640, 360);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QCoreApplication::processEvents();
    }

    // What the page's message bar shows for each message: its text and for how long.
    struct ToastSeen
    {
        QString text;
        int seconds = 0;
    };

    static std::vector<ToastSeen> toasts(const QSignalSpy& spy)
    {
        std::vector<ToastSeen> out;
        for (const QList<QVariant>& args : spy) {
            const auto message = args.at(0).value<UserMessage>();
            out.push_back({QString::fromStdString(message.text), Toast::secondsFor(message.severity)});
        }
        return out;
    }

private:
    QTemporaryDir m_root;
    QByteArray m_previousRoot;
};

TEST_F(BoxPreviewTest, HeaderToolbarAndMessages)
{
    PaperBoxPreview preview(board(PaperBoxType::type4));
    // The style's user-facing name, and no developer's timer beside it.
    EXPECT_EQ(preview.titleLabel()->text(), QStringLiteral("半包预览"));
    for (const QLabel* label : preview.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("渲染"))) << label->text().toStdString();
    for (const char* label : {"放大", "缩小", "居中", "下载"})
        EXPECT_NE(preview.toolbar()->button(QString::fromUtf8(label)), nullptr) << label;

    showAndWait(preview);
    EXPECT_TRUE(preview.flatView()->isVisible());
    EXPECT_FALSE(preview.messageLabel()->isVisible());
    EXPECT_EQ(preview.flatView()->height(), 173); // 172.5·s rounded to whole pixels

    BoxPreviewInputs bad = board();
    bad.length = 40;
    bad.width = 60;
    preview.setInputs(bad);
    EXPECT_EQ(preview.messageLabel()->text(), QStringLiteral("数据错误：长不能小于宽"));
    EXPECT_TRUE(preview.messageLabel()->isVisible());
    EXPECT_FALSE(preview.flatView()->isVisible());
    EXPECT_FALSE(preview.foldedView()->isVisible());

    BoxPreviewInputs compact = board();
    compact.compact = true;
    compact.showToolbar = false;
    preview.setInputs(compact);
    EXPECT_FALSE(preview.toolbar()->isVisible());
    EXPECT_TRUE(preview.flatView()->isVisible());
}

TEST_F(BoxPreviewTest, LayoutFitsTheFlatViewOnce)
{
    PaperBoxPreview preview(board());
    showAndWait(preview);
    const QSize view = preview.flatView()->size();
    ASSERT_FALSE(view.isEmpty());
    EXPECT_EQ(preview.model().lastFitKey(),
              BoxPreviewModel::fitKey(PaperBoxType::type1, {291.2, 218}, QSizeF(view)));
    const double f = 0.96 * BoxPreviewModel::fitScale({291.2, 218}, QSizeF(view));
    EXPECT_NEAR(preview.model().flatTransform().value().m11(), f, 1e-12);

    // A drag on the flat view pans it; the same inputs again keep that pan.
    const QPoint centre = preview.flatView()->rect().center();
    QTest::mousePress(preview.flatView(), Qt::LeftButton, {}, centre);
    QTest::mouseMove(preview.flatView(), centre + QPoint(15, 8));
    QTest::mouseRelease(preview.flatView(), Qt::LeftButton, {}, centre + QPoint(15, 8));
    const QTransform panned = preview.model().flatTransform().value();
    EXPECT_NEAR(panned.dx(), (view.width() - 291.2 * f) / 2 + 15, 1e-9);
    preview.setInputs(board());
    EXPECT_EQ(preview.model().flatTransform().value(), panned);
}

TEST_F(BoxPreviewTest, PlainWheelIsLeftToThePageCtrlWheelAndPinchZoomAboutThePointer)
{
    PaperBoxPreview preview(board());
    showAndWait(preview);
    FlatPreviewView* flat = preview.flatView();
    const QTransform before = preview.model().flatTransform().value();
    const QPointF pointer(120, 80);
    const QPointF under = before.inverted().map(pointer);

    // The plain wheel, either way, zooms neither view and is passed on (ignored) for the page to scroll.
    for (QWidget* view : {static_cast<QWidget*>(flat), static_cast<QWidget*>(preview.foldedView())}) {
        for (const int delta : {120, -120, 360}) {
            QWheelEvent plain(pointer, view->mapToGlobal(pointer), {}, {0, delta}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            plain.setAccepted(true);
            QCoreApplication::sendEvent(view, &plain);
            EXPECT_FALSE(plain.isAccepted()) << delta;
        }
    }
    EXPECT_EQ(preview.model().flatTransform().value(), before);
    EXPECT_TRUE(preview.model().foldedTransform().value().isIdentity());

    QWheelEvent wheel(pointer, flat->mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(flat, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    const QTransform wheeled = preview.model().flatTransform().value();
    EXPECT_GT(wheeled.m11(), before.m11() * 1.2);
    const QPointF stays = wheeled.map(under);
    EXPECT_NEAR(stays.x(), pointer.x(), 1e-6);
    EXPECT_NEAR(stays.y(), pointer.y(), 1e-6);

    // A touchpad pinch on the 3-D view zooms it; its pan stays locked.
    FoldedPreviewView* folded = preview.foldedView();
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, {0, 0},
                              {0, 0}, folded->mapToGlobal(QPointF(0, 0)), 0.5, {});
    QCoreApplication::sendEvent(folded, &pinch);
    EXPECT_NEAR(preview.model().foldedTransform().value().m11(), 1.5, 1e-12);
}

TEST_F(BoxPreviewTest, DraggingTurnsOnlyTheModel)
{
    PaperBoxPreview preview(board());
    showAndWait(preview);
    FoldedPreviewView* folded = preview.foldedView();
    const int flatPaints = preview.flatView()->paintCount();
    const int foldedPaints = folded->paintCount();
    const int builds = preview.model().buildCount();

    const QPoint start(20, 80);
    QTest::mousePress(folded, Qt::LeftButton, {}, start);
    QTest::mouseMove(folded, start + QPoint(100, 0));
    QTest::mouseRelease(folded, Qt::LeftButton, {}, start + QPoint(100, 0));
    // 100 px would turn by 1.2 rad; the yaw stops at 0.9.
    EXPECT_DOUBLE_EQ(preview.model().yaw(), 0.9);
    EXPECT_DOUBLE_EQ(preview.model().pitch(), -0.24);
    EXPECT_TRUE(preview.model().foldedTransform().value().isIdentity()); // dragging does not pan the 3-D view

    QCoreApplication::processEvents();
    EXPECT_GT(folded->paintCount(), foldedPaints);
    EXPECT_EQ(preview.flatView()->paintCount(), flatPaints);
    EXPECT_EQ(preview.model().buildCount(), builds);
}

TEST_F(BoxPreviewTest, ToolbarButtons)
{
    PaperBoxPreview preview(board());
    showAndWait(preview);
    const double fitted = preview.model().flatTransform().value().m11();
    QTest::mouseClick(preview.toolbar()->button(QStringLiteral("放大")), Qt::LeftButton);
    EXPECT_NEAR(preview.model().flatTransform().value().m11(), fitted * 1.2, 1e-12);
    QTest::mouseClick(preview.toolbar()->button(QStringLiteral("缩小")), Qt::LeftButton);
    EXPECT_NEAR(preview.model().foldedTransform().value().m11(), 1.2 * 0.84, 1e-12);
    preview.model().turnBy(30, 30);
    // A pan and a Ctrl + wheel zoom as well; "居中" undoes all of it back to the fitted view.
    QTest::mousePress(preview.flatView(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(preview.flatView(), QPoint(90, 70));
    QTest::mouseRelease(preview.flatView(), Qt::LeftButton, {}, QPoint(90, 70));
    QTest::mouseClick(preview.toolbar()->button(QStringLiteral("居中")), Qt::LeftButton);
    const QSizeF view(preview.flatView()->size());
    const QSizeF natural = preview.model().flatNaturalSize();
    const double f = 0.96 * BoxPreviewModel::fitScale(natural, view);
    EXPECT_NEAR(preview.model().flatTransform().value().m11(), fitted, 1e-12);
    EXPECT_NEAR(fitted, f, 1e-12);
    EXPECT_NEAR(preview.model().flatTransform().value().dx(), (view.width() - natural.width() * f) / 2, 1e-9);
    EXPECT_NEAR(preview.model().flatTransform().value().dy(), (view.height() - natural.height() * f) / 2,
                1e-9);
    EXPECT_TRUE(preview.model().foldedTransform().value().isIdentity());
    EXPECT_EQ(preview.model().yaw(), 0.35);
    EXPECT_EQ(preview.model().pitch(), -0.24);
}

TEST_F(BoxPreviewTest, DownloadBeforeLayoutFails)
{
    PaperBoxPreview preview(board());
    QSignalSpy spy(&preview, &BoxPreview::toastRequested);
    EXPECT_TRUE(preview.exportPictures().isEmpty());
    const auto messages = toasts(spy);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("导出失败：预览尚未完成渲染"));
    EXPECT_TRUE(QDir(StandardFolders::tempDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(BoxPreviewTest, DownloadWritesBothPictures)
{
    const struct
    {
        bool carton;
        PaperBoxType style;
        const char* prefix;
    } cases[] = {
        {false, PaperBoxType::type1, "paper_box_0_"},
        {true, PaperBoxType::type4, "carton_box_3_"},
        {false, PaperBoxType::type6, "paper_box_5_"}, // the placeholder is exported too
    };
    qint64 t = 1760000000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        std::unique_ptr<BoxPreview> preview;
        if (c.carton)
            preview = std::make_unique<CartonBoxPreview>(board(c.style));
        else
            preview = std::make_unique<PaperBoxPreview>(board(c.style));
        preview->setClock([t] { return t; });
        showAndWait(*preview);
        QSignalSpy spy(preview.get(), &BoxPreview::toastRequested);
        QTest::mouseClick(preview->toolbar()->button(QStringLiteral("下载")), Qt::LeftButton);

        const QString stem = QString::fromUtf8(c.prefix) + QString::number(t);
        const QString flat =
            StandardFolders::join(StandardFolders::tempDir(), stem + QStringLiteral("_flat.png"));
        const QString folded =
            StandardFolders::join(StandardFolders::tempDir(), stem + QStringLiteral("_folded.png"));
        const auto messages = toasts(spy);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("导出成功：") + flat + QLatin1Char('\n') + folded);
        EXPECT_EQ(messages[0].seconds, 4);

        QImage flatImage(flat);
        QImage foldedImage(folded);
        ASSERT_FALSE(flatImage.isNull());
        ASSERT_FALSE(foldedImage.isNull());
        // Pixel ratio 3: the flat picture is its canvas, the 3-D picture the view, three times over.
        const QSizeF canvas = preview->flatView()->drawing()->canvasSize();
        EXPECT_EQ(flatImage.width(), qCeil(canvas.width() * 3 - 1e-6));
        EXPECT_EQ(foldedImage.size(), preview->foldedView()->size() * 3);
        EXPECT_EQ(qAlpha(foldedImage.pixel(0, 0)), 0);
        t += 1;
    }
}

TEST_F(BoxPreviewTest, DownloadWriteFailure)
{
    // The temporary folder cannot be made: a file stands where it should be.
    QFile blocker(QDir(root()).filePath(QStringLiteral("temp")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PaperBoxPreview preview(board());
    showAndWait(preview);
    QSignalSpy spy(&preview, &BoxPreview::toastRequested);
    EXPECT_TRUE(preview.exportPictures().isEmpty());
    const auto messages = toasts(spy);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("导出失败：请稍后重试"));
}

} // namespace
} // namespace welmora
