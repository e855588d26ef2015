#include "features/home/home_shell.h"
#include "features/orders/order_card.h"
#include "features/orders/order_history_page.h"
#include "features/orders/order_image_preview_page.h"
#include "features/orders/order_image_view.h"
#include "storage/app_database.h"
#include "storage/memory_preferences_backend.h"
#include "storage/order_record_store.h"
#include "storage/settings_store.h"
#include "widgets/elided_label.h"
#include "widgets/toast.h"
#include "widgets/view_transform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <SQLiteCpp/Database.h>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace welmora {
namespace {

// 2024-03-07 10:00 at UTC+8.
constexpr std::int64_t kMarch7Ten = 1709776800000;
constexpr std::int64_t kHourMs = 3'600'000;
const QColor kAlertRed(0xB5, 0x46, 0x46);
const QColor kDarkBar(0x32, 0x32, 0x38);

// A real database file and image files in a fresh folder, and the page over them in UTC+8.
class OrderHistoryTest : public ::testing::Test
{
protected:
    OrderHistoryTest()
        : database(std::make_unique<AppDatabase>(std::filesystem::path(folder.path().toStdString()) /
                                                 AppDatabase::kFileName))
    {}

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // Stores an order sheet with a real PNG (unless `withImage` is false) and returns its record.
    OrderRecord addOrder(std::int64_t createdAt, std::string displayName, std::string supplier,
                         std::int64_t rows, bool withImage = true)
    {
        OrderRecord record;
        record.id = std::to_string(createdAt * 1000);
        record.createdAt = createdAt;
        record.displayName = std::move(displayName);
        record.supplierName = std::move(supplier);
        record.recordCount = rows;
        const QString file = path(QStringLiteral("order_%1.png").arg(QString::fromStdString(record.id)));
        record.imagePath = file.toStdString();
        if (withImage) {
            QImage image(300, 500, QImage::Format_RGB32);
            image.fill(QColor(0x20 + rows, 0x80, 0xC0));
            EXPECT_TRUE(image.save(file, "PNG"));
        }
        OrderRecordStore(*database).insert(record);
        return record;
    }

    // Another connection to the same file, as the order preview window would have.
    void runSql(const std::string& sql)
    {
        SQLite::Database other(database->filePath().string(), SQLite::OPEN_READWRITE);
        other.exec(sql);
    }

    std::unique_ptr<OrderHistoryPage> makePage()
    {
        auto page = std::make_unique<OrderHistoryPage>(*database, nullptr, fixedUtcOffset(8 * 3600));
        page->resize(420, 760);
        page->setClock([] { return std::int64_t{1709776812345}; });
        page->setSaveDialog([this](const QString& name, const QString& extension) -> QString {
            dialogCalls.push_back({name, extension});
            return chosenPath;
        });
        page->setDeleteConfirmation([this] {
            ++confirmations;
            return confirmDelete;
        });
        return page;
    }

    // Shows the page and waits for its first load and the thumbnails.
    static void load(OrderHistoryPage& page)
    {
        page.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.model().isLoading(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (OrderCard* card : page.cards())
                    if (card->thumbnail() == OrderCard::Thumbnail::Loading)
                        return false;
                return true;
            },
            5000));
    }

    // What the model says during `action`, in order, with the alert colour for errors.
    static std::vector<std::pair<QString, QColor>> messages(OrderHistoryModel& model,
                                                            std::function<void()> action)
    {
        std::vector<std::pair<QString, QColor>> said;
        const auto connection =
            QObject::connect(&model, &OrderHistoryModel::messageRequested, &model, [&](const UserMessage& m) {
                said.push_back({QString::fromStdString(m.text), Toast::backgroundFor(m.severity)});
            });
        action();
        QObject::disconnect(connection);
        return said;
    }

    QTemporaryDir folder;
    std::unique_ptr<AppDatabase> database;
    struct DialogCall
    {
        QString name;
        QString extension;
    };
    std::vector<DialogCall> dialogCalls;
    QString chosenPath;
    bool confirmDelete = true;
    int confirmations = 0;
};

TEST_F(OrderHistoryTest, ListsOrderSheetsAsCardsNewestFirst)
{
    addOrder(kMarch7Ten - 2 * kHourMs, "王记", "恒达纸业", 12);
    addOrder(kMarch7Ten, "", "", 3);
    addOrder(kMarch7Ten - kHourMs - 5 * 60'000, "李", "", 1);
    auto page = makePage();
    EXPECT_EQ(page->currentView(), page->loadingView())
        << "the progress indicator shows until the list arrives";
    load(*page);

    ASSERT_EQ(page->currentView(), page->listView());
    const auto cards = page->cards();
    ASSERT_EQ(cards.size(), 3u);
    struct Row
    {
        const char* title;
        const char* supplier;
        const char* info;
    };
    const Row expected[] = {
        {"纸板订购单", "供应商：未填写", "2024-03-07 10:00  ·  3条记录"},
        {"李纸板订购单", "供应商：未填写", "2024-03-07 08:55  ·  1条记录"},
        {"王记纸板订购单", "供应商：恒达纸业", "2024-03-07 08:00  ·  12条记录"},
    };
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i]->titleLabel()->fullText(), QString::fromUtf8(expected[i].title));
        EXPECT_EQ(cards[i]->supplierLabel()->fullText(), QString::fromUtf8(expected[i].supplier));
        EXPECT_EQ(cards[i]->infoLabel()->fullText(), QString::fromUtf8(expected[i].info));
        EXPECT_EQ(cards[i]->thumbnail(), OrderCard::Thumbnail::Image);
        EXPECT_EQ(cards[i]->previewButton()->toolTip(), QStringLiteral("预览"));
        EXPECT_EQ(cards[i]->deleteButton()->toolTip(), QStringLiteral("删除"));
    }

    // A narrower window restyles the same cards; their thumbnails are not decoded again.
    page->resize(340, 760);
    ASSERT_EQ(page->cards(), cards);
    for (OrderCard* card : cards) {
        EXPECT_EQ(card->thumbnail(), OrderCard::Thumbnail::Image);
        EXPECT_EQ(card->previewButton()->width(), static_cast<int>(std::lround(36 * 340 / 420.0)));
    }

    // A click on the card body and on "预览" both open the preview of that card's sheet.
    QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(cards[1]->width() / 2, 6));
    ASSERT_NE(page->previewPage(), nullptr);
    EXPECT_EQ(page->previewPage()->record().displayName, "李");
    EXPECT_EQ(page->previewPage()->titleLabel()->fullText(), QStringLiteral("李纸板订购单"));
    page->previewPage()->backButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->previewPage() == nullptr; }, 2000));
    cards[0]->previewButton()->click();
    ASSERT_NE(page->previewPage(), nullptr);
    EXPECT_EQ(page->previewPage()->titleLabel()->fullText(), QStringLiteral("订单图片预览"));
    EXPECT_NE(page->previewPage()->imageView(), nullptr);
    EXPECT_EQ(page->previewPage()->missingLabel(), nullptr);
}

TEST_F(OrderHistoryTest, NoOrderSheetsShowsTheEmptyStateWithItsHint)
{
    auto page = makePage();
    load(*page);
    EXPECT_EQ(page->currentView(), page->emptyView());
    EXPECT_EQ(page->emptyTitle()->text(), QStringLiteral("暂无订单记录"));
    EXPECT_EQ(page->emptyHint()->text(), QStringLiteral("在记录页面生成纸板订购单后\n记录会显示在这里"));
    EXPECT_TRUE(page->cards().empty());
    EXPECT_FALSE(page->toast()->isShowing());
}

TEST_F(OrderHistoryTest, ImageDeletedOutsideTheProgramShowsBrokenImageAndCanStillBeDeleted)
{
    const OrderRecord kept = addOrder(kMarch7Ten, "王记", "恒达纸业", 2);
    const OrderRecord gone = addOrder(kMarch7Ten + kHourMs, "李", "", 3);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(gone.imagePath)));
    auto page = makePage();
    load(*page);

    auto cards = page->cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->record().id, gone.id);
    EXPECT_EQ(cards[0]->thumbnail(), OrderCard::Thumbnail::Broken);
    EXPECT_EQ(cards[1]->thumbnail(), OrderCard::Thumbnail::Image);

    OrderImagePreviewPage* preview = page->openPreview(gone);
    EXPECT_EQ(preview->imageView(), nullptr);
    ASSERT_NE(preview->missingLabel(), nullptr);
    EXPECT_EQ(preview->missingLabel()->text(), QStringLiteral("图片文件不存在"));
    preview->saveButton()->click();
    EXPECT_TRUE(dialogCalls.empty()) << "no save dialog for a file that is gone";
    EXPECT_EQ(preview->toast()->currentText(), QStringLiteral("图片文件不存在"));
    EXPECT_EQ(preview->toast()->currentBackground(), kAlertRed);
    emit preview->backRequested();

    const auto said = messages(page->model(), [&] { cards[0]->deleteButton()->click(); });
    EXPECT_EQ(confirmations, 1);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].first, QStringLiteral("已删除"));
    EXPECT_EQ(page->toast()->currentText(), QStringLiteral("已删除"));
    const auto stored = OrderRecordStore(*database).list();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, kept.id);
    ASSERT_EQ(page->cards().size(), 1u);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(kept.imagePath)));
}

TEST_F(OrderHistoryTest, DeleteAsksFirstThenRemovesTheRecordAndItsImage)
{
    const OrderRecord older = addOrder(kMarch7Ten, "王记", "恒达纸业", 2);
    const OrderRecord newer = addOrder(kMarch7Ten + kHourMs, "李", "", 3);
    auto page = makePage();
    load(*page);
    const QString newerImage = QString::fromStdString(newer.imagePath);

    confirmDelete = false;
    page->cards()[0]->deleteButton()->click();
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(OrderRecordStore(*database).list().size(), 2u) << "cancelled: nothing deleted";
    EXPECT_TRUE(QFile::exists(newerImage));
    EXPECT_FALSE(page->toast()->isShowing());

    confirmDelete = true;
    page->cards()[0]->deleteButton()->click();
    EXPECT_EQ(confirmations, 2);
    const auto stored = OrderRecordStore(*database).list();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, older.id);
    EXPECT_FALSE(QFile::exists(newerImage));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(older.imagePath)));
    ASSERT_EQ(page->cards().size(), 1u);
    EXPECT_EQ(page->cards()[0]->record().id, older.id);
    EXPECT_EQ(page->toast()->currentText(), QStringLiteral("已删除"));
    EXPECT_EQ(page->toast()->currentBackground(), kDarkBar);

    page->cards()[0]->deleteButton()->click();
    EXPECT_EQ(page->currentView(), page->emptyView());
}

TEST_F(OrderHistoryTest, FailingLoadShowsTheErrorAndAnEmptyListInsteadOfTurningForEver)
{
    // Not a database: every open of the file fails.
    QFile file(QString::fromStdString(database->filePath().string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    auto page = makePage();
    std::vector<std::pair<QString, QColor>> said;
    QObject::connect(&page->model(), &OrderHistoryModel::messageRequested, page.get(),
                     [&](const UserMessage& m) {
                         said.push_back({QString::fromStdString(m.text), Toast::backgroundFor(m.severity)});
                     });
    load(*page);

    EXPECT_FALSE(page->model().isLoading());
    EXPECT_NE(page->currentView(), page->loadingView());
    EXPECT_EQ(page->currentView(), page->emptyView());
    EXPECT_TRUE(page->cards().empty());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].first.startsWith(QStringLiteral("操作失败："))) << said[0].first.toStdString();
    EXPECT_GT(said[0].first.size(), QStringLiteral("操作失败：").size()) << "the error's own text follows";
    EXPECT_EQ(page->toast()->currentText(), said[0].first);
    EXPECT_EQ(page->toast()->currentBackground(), kAlertRed);
}

TEST_F(OrderHistoryTest, FailingDeleteKeepsRecordAndImageAndNeverSaysDeleted)
{
    const OrderRecord record = addOrder(kMarch7Ten, "王记", "恒达纸业", 2);
    auto page = makePage();
    load(*page);
    runSql("CREATE TRIGGER keep_orders BEFORE DELETE ON order_records BEGIN SELECT RAISE(ABORT, "
           "'订单被锁定'); END");

    const auto said = messages(page->model(), [&] { page->cards()[0]->deleteButton()->click(); });
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].first.startsWith(QStringLiteral("操作失败："))) << said[0].first.toStdString();
    EXPECT_TRUE(said[0].first.endsWith(QStringLiteral("订单被锁定"))) << said[0].first.toStdString();
    EXPECT_EQ(said[0].second, kAlertRed);
    EXPECT_EQ(page->toast()->currentText(), said[0].first);
    EXPECT_EQ(page->toast()->queuedCount(), 0) << "no 已删除 behind the error";
    EXPECT_TRUE(QFile::exists(QString::fromStdString(record.imagePath)));
    EXPECT_EQ(OrderRecordStore(*database).list().size(), 1u);
    EXPECT_EQ(page->cards().size(), 1u);
}

TEST_F(OrderHistoryTest, ADamagedRowIsCountedAndDeletableWhileTheOthersList)
{
    addOrder(kMarch7Ten, "王记", "恒达纸业", 2);
    addOrder(kMarch7Ten + 1000, "李四", "宏发", 1);
    // A row whose id is gone and whose time is text: nothing of it can be read but its rowid.
    runSql(
        "INSERT INTO order_records (id, created_at, supplier_name, display_name, image_path, record_count) "
        "VALUES (NULL, 'gestern', 'x', 'y', '/nowhere.png', 1)");
    auto page = makePage();
    load(*page);
    EXPECT_EQ(page->cards().size(), 2u);
    EXPECT_FALSE(page->unreadableRow()->isHidden());
    EXPECT_EQ(page->unreadableLabel()->text(), QStringLiteral("1 条记录无法读取"));

    confirmDelete = true;
    page->unreadableDeleteButton()->click();
    EXPECT_EQ(confirmations, 1);
    EXPECT_TRUE(page->unreadableRow()->isHidden());
    EXPECT_EQ(page->cards().size(), 2u);
    SQLite::Database check(database->filePath().string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(check.execAndGet("SELECT count(*) FROM order_records").getInt(), 2);
}

TEST_F(OrderHistoryTest, SaveToGalleryCopiesTheImageUnderTheSuggestedName)
{
    const OrderRecord record = addOrder(kMarch7Ten, "王记", "恒达纸业", 2);
    auto page = makePage();
    load(*page);
    QDir(folder.path()).mkdir(QStringLiteral("album"));

    struct Case
    {
        const char* name;
        bool cancel;
        bool targetExists;
        const char* message;
        bool error;
    };
    const Case cases[] = {
        {"saved", false, false, "已保存到相册", false},
        {"existing file replaced", false, true, "已保存到相册", false},
        {"dialog cancelled: nothing is said", true, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogCalls.clear();
        const QString target = path(QStringLiteral("album/tolvek_1709776812345.png"));
        QFile::remove(target);
        if (c.targetExists) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        chosenPath = c.cancel ? QString() : target;
        OrderImagePreviewPage* preview = page->openPreview(record);
        preview->saveButton()->click();

        ASSERT_EQ(dialogCalls.size(), 1u);
        EXPECT_EQ(dialogCalls[0].name, QStringLiteral("tolvek_1709776812345"));
        EXPECT_EQ(dialogCalls[0].extension, QStringLiteral("png"));
        EXPECT_EQ(preview->toast()->currentText(), QString::fromUtf8(c.message));
        EXPECT_EQ(preview->toast()->isShowing(), !c.cancel);
        EXPECT_EQ(preview->toast()->currentBackground(), c.cancel  ? QColor()
                                                         : c.error ? kAlertRed
                                                                   : kDarkBar);
        if (!c.cancel) {
            QFile copy(target);
            QFile original(QString::fromStdString(record.imagePath));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), original.readAll());
        } else {
            EXPECT_FALSE(QFile::exists(target));
        }
        EXPECT_TRUE(QFile::exists(QString::fromStdString(record.imagePath)));
        delete preview;
    }
}

TEST(ImageGallerySaver, ExtensionAndFailures)
{
    EXPECT_EQ(imageExtension(QStringLiteral("/a/b/order_1.PNG")), QStringLiteral("png"));
    EXPECT_EQ(imageExtension(QStringLiteral("/a/b.c/photo.JpG")), QStringLiteral("jpg"));
    EXPECT_EQ(imageExtension(QStringLiteral("/a/b/sheet")), QStringLiteral("png"));

    QTemporaryDir dir;
    const QString source = QDir(dir.path()).filePath(QStringLiteral("sheet.jpeg"));
    QImage(40, 40, QImage::Format_RGB32).save(source, "JPEG");
    QString seenExtension;
    const ImageSaveDialog throwing = [&](const QString&, const QString& extension) -> QString {
        seenExtension = extension;
        throw std::runtime_error("对话框出错");
    };
    EXPECT_EQ(saveImageToGallery(source, throwing), GallerySaveResult::Failed);
    EXPECT_EQ(seenExtension, QStringLiteral("jpeg"));
    EXPECT_EQ(saveImageToGallery(QDir(dir.path()).filePath(QStringLiteral("missing.png")),
                                 [](const QString&, const QString&) { return QStringLiteral("/tmp/x.png"); }),
              GallerySaveResult::Failed);
    EXPECT_EQ(saveImageToGallery(source, [](const QString&, const QString&) { return QString(); }),
              GallerySaveResult::Cancelled);
    // A place that cannot be written is a failure, not a crash.
    EXPECT_EQ(
        saveImageToGallery(source,
                           [&](const QString&, const QString&) {
                               return QDir(dir.path()).filePath(QStringLiteral("no/such/folder/x.jpeg"));
                           }),
        GallerySaveResult::Failed);
    // Choosing the image itself leaves it whole.
    const QByteArray before = [&] {
        QFile f(source);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(saveImageToGallery(source, [&](const QString&, const QString&) { return source; }),
              GallerySaveResult::Saved);
    QFile after(source);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(OrderHistoryTest, PreviewZoomsUpToFourTimesAndNotBelowTheFittedImage)
{
    const OrderRecord record = addOrder(kMarch7Ten, "王记", "恒达纸业", 2);
    auto page = makePage();
    load(*page);
    OrderImagePreviewPage* preview = page->openPreview(record);
    QApplication::processEvents();
    OrderImageView* view = preview->imageView();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->width(), 0);
    const QRectF fitted = view->fittedRect();
    // Whole and centred: one side fills the view, the other lies inside it.
    EXPECT_TRUE(std::abs(fitted.width() - view->width()) < 1 ||
                std::abs(fitted.height() - view->height()) < 1);
    EXPECT_LE(fitted.width(), view->width() + 0.5);
    EXPECT_LE(fitted.height(), view->height() + 0.5);
    EXPECT_NEAR(fitted.width() / fitted.height(), 300.0 / 500.0, 0.01);
    EXPECT_NEAR(fitted.center().x(), view->width() / 2.0, 1.0);
    EXPECT_NEAR(fitted.center().y(), view->height() / 2.0, 1.0);

    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    view->transform()->panBy(QPointF(50, 50), view->contentSize(), view->size());
    EXPECT_EQ(view->transform()->value(), QTransform()) << "nothing to pan at the fitted size";
    for (int i = 0; i < 10; ++i)
        view->transform()->zoomAt(1.5, centre, view->contentSize(), view->size());
    EXPECT_DOUBLE_EQ(view->zoom(), OrderImageView::kMaxZoom);
    view->transform()->panBy(QPointF(-10000, 0), view->contentSize(), view->size());
    const QRectF stage = view->transform()->value().mapRect(QRectF(QPointF(), view->contentSize()));
    EXPECT_NEAR(stage.right(), view->width(), 0.5) << "a pan stops at the edge of the zoomed page";
    for (int i = 0; i < 10; ++i)
        view->transform()->zoomAt(0.5, centre, view->contentSize(), view->size());
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
}

TEST_F(OrderHistoryTest, InTheShellThePreviewIsPushedOverTheHistoryAndBackPopsIt)
{
    const OrderRecord record = addOrder(kMarch7Ten, "王记", "恒达纸业", 2);
    MemoryPreferencesBackend backend;
    SettingsStore settings(backend);
    HomeShell shell(
        settings, [](HomeShell&) { return new QLabel; }, [](HomeShell&) { return new QLabel; });
    shell.resize(420, 760);
    shell.show();
    auto owned = makePage();
    OrderHistoryPage* page = owned.release();
    page->setPagePusher([&shell](QWidget* p) { shell.pushBarePage(p); });
    shell.pushPage(page, OrderHistoryPage::title());
    load(*page);

    page->cards()[0]->previewButton()->click();
    ASSERT_EQ(shell.pushedPageCount(), 2);
    EXPECT_EQ(shell.topPushedPage(), page->previewPage());
    EXPECT_EQ(page->previewPage()->geometry(), shell.rect());
    page->previewPage()->backButton()->click();
    EXPECT_EQ(shell.pushedPageCount(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->previewPage() == nullptr; }, 2000));
    EXPECT_TRUE(shell.popPage());
}

// A card's thumbnail is the middle square of the photo at the card's size, whatever the photo's shape: a
// strip a few pixels high and a great many wide is cut before it is scaled, never blown up to cover the
// square first (that would take gigabytes).
TEST(OrderCardThumbnail, MiddleSquareOfAnyShape)
{
    struct Case
    {
        const char* name;
        QSize size;
    };
    const Case cases[] = {
        {"landscape", {300, 200}},   {"portrait", {90, 400}},     {"small", {20, 20}},
        {"long strip", {400000, 2}}, {"tall strip", {1, 400000}},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Red with a green square in the middle, as large as the shorter side.
        QImage photo(c.size, QImage::Format_RGB32);
        photo.fill(Qt::red);
        const int square = std::min(c.size.width(), c.size.height());
        for (int y = (c.size.height() - square) / 2, yEnd = y + square; y < yEnd; ++y)
            for (int x = (c.size.width() - square) / 2, xEnd = x + square; x < xEnd; ++x)
                photo.setPixel(x, y, qRgb(0, 255, 0));
        const QString file = folder.filePath(QString::fromLatin1(c.name) + ".png");
        ASSERT_TRUE(photo.save(file, "PNG"));
        const QImage thumbnail = OrderCard::loadThumbnail(file, 96);
        ASSERT_EQ(thumbnail.size(), QSize(96, 96));
        for (const QPoint at : {QPoint(0, 0), QPoint(48, 48), QPoint(95, 95), QPoint(0, 95)})
            EXPECT_EQ(thumbnail.pixel(at), qRgb(0, 255, 0)) << at.x() << "," << at.y();
    }
}

} // namespace
} // namespace welmora
