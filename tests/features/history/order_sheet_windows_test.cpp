// The order sheet: the names window and the preview window on their own, then the whole generation
// from the history page with both windows as real child processes of the host program.
#include "features/history/history_page.h"
#include "features/history/name_input_window.h"
#include "features/history/order_preview_window.h"
#include "features/history/order_sheet_flow.h"
#include "features/history/order_sheet_view.h"
#include "history_fixture.h"
#include "platform/process_window_facility.h"
#include "platform/standard_folders.h"
#include "services/modal_window_service.h"
#include "storage/order_number_store.h"
#include "storage/order_record_store.h"
#include "storage/settings_keys.h"
#include "support/child_channel_fixture.h"
#include "widgets/toast.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

namespace welmora::testing {
namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void renderTo(QWidget& widget, const char* name)
{
    if (const QByteArray dir = qgetenv("WELMORA_RENDER_DIR"); !dir.isEmpty())
        widget.grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + QLatin1String(name));
}

// The windows' answers travel over the real channel to a facility in this process.
using ChannelFixture = support::ChildChannelFixture<HistoryFixture>;

using NameInputWindowTest = ChannelFixture;

TEST_F(NameInputWindowTest, OpensAsTheNamesFormOnTop)
{
    NameInputWindow window(QStringLiteral("window-4"), {"宏达纸业", "王记", ""});
    window.setupWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(528, 320));
    EXPECT_EQ(window.minimumSize(), QSize(528, 300));
    EXPECT_EQ(window.maximumSize(), QSize(528, 400));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("订单信息填写"));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);

    EXPECT_EQ(window.supplierField()->text(), QStringLiteral("宏达纸业"));
    EXPECT_EQ(window.nameField()->text(), QStringLiteral("王记"));
    EXPECT_EQ(window.supplierField()->placeholderText(), QStringLiteral("填写后显示在订单供应商位置"));
    EXPECT_EQ(window.nameField()->placeholderText(), QStringLiteral("填写后显示在订单标题位置"));
    EXPECT_TRUE(window.supplierField()->alignment() & Qt::AlignRight);
    QStringList labels;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        labels << label->text();
        EXPECT_TRUE(label->alignment() & Qt::AlignRight);
        EXPECT_LE(label->sizeHint().width(), label->width())
            << label->text().toStdString(); // nothing cut off
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("供应商")));
    EXPECT_TRUE(labels.contains(QStringLiteral("当前使用者（商户）名称")));
    // The supplier row above the name row, the buttons at the bottom right, "取消" before "保存".
    EXPECT_LT(window.supplierField()->y(), window.nameField()->y());
    EXPECT_EQ(window.cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(window.saveButton()->text(), QStringLiteral("保存"));
    EXPECT_LT(window.cancelButton()->x(), window.saveButton()->x());
    EXPECT_GT(window.saveButton()->y(), window.nameField()->geometry().bottom());
    EXPECT_LE(window.saveButton()->geometry().right(), window.width());
    EXPECT_LE(window.saveButton()->geometry().bottom(), window.height());
    renderTo(window, "name_input_window.png");

    // Start data: a name that is missing or not a text starts empty.
    EntryArguments entry;
    entry.windowId = "window-8";
    entry.data = Json::parse(R"({"supplierName":null,"displayName":5})");
    std::unique_ptr<NameInputWindow> fromEntry(NameInputWindow::fromEntry(entry));
    EXPECT_EQ(fromEntry->windowId(), QStringLiteral("window-8"));
    EXPECT_TRUE(fromEntry->supplierField()->text().isEmpty());
    EXPECT_TRUE(fromEntry->nameField()->text().isEmpty());
}

TEST_F(NameInputWindowTest, SaveAnswersTheTrimmedNamesOnce)
{
    {
        NameInputWindow window(QStringLiteral("window-3"), {});
        window.setupWindow();
        window.supplierField()->setText(QStringLiteral(" 宏达 "));
        window.nameField()->setText(QStringLiteral("\u3000王记\t"));
        QTest::mouseClick(window.saveButton(), Qt::LeftButton);
        window.save();
        window.cancel();
        window.close();
        EXPECT_FALSE(window.isVisible());
        ASSERT_TRUE(waitForMessages("window-3", 1));
        QTest::qWait(60);
        const auto sent = messagesOf("window-3");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, "result");
        EXPECT_EQ(sent[0].second.at("payload").dump(),
                  R"({"supplierName":"宏达","displayName":"王记","deliveryDate":""})");
    }
    // Tearing the window down says "closed" as well; after an answer that only unblocks the main window.
    ASSERT_TRUE(waitForMessages("window-3", 2));
    EXPECT_EQ(messagesOf("window-3")[1].first, "closed");
}

// The delivery date is optional; a date that cannot be read keeps the window open with a message, and
// a readable one is answered in the form the sheet prints.
TEST_F(NameInputWindowTest, DeliveryDateIsCheckedBeforeSaving)
{
    {
        NameInputWindow window(QStringLiteral("window-15"), {"宏达", "王记", ""});
        window.setupWindow();
        EXPECT_EQ(window.deliveryDateField()->placeholderText(), QStringLiteral("选填，如 2026-12-20"));
        EXPECT_LT(window.nameField()->y(), window.deliveryDateField()->y());
        window.deliveryDateField()->setText(QStringLiteral("下周三"));
        QTest::mouseClick(window.saveButton(), Qt::LeftButton);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.errorLabel()->isVisible());
        EXPECT_TRUE(window.errorLabel()->text().contains(QStringLiteral("交货日期")));
        renderTo(window, "name_input_window_date_error.png");
        QTest::qWait(60);
        EXPECT_TRUE(messagesOf("window-15").empty());

        window.deliveryDateField()->clear();
        QTest::keyClicks(window.deliveryDateField(), QStringLiteral(" 2026/12/20"));
        EXPECT_FALSE(window.errorLabel()->isVisible());
        QTest::keyClick(window.deliveryDateField(), Qt::Key_Return);
        ASSERT_TRUE(waitForMessages("window-15", 1));
        const auto sent = messagesOf("window-15");
        EXPECT_EQ(sent[0].first, "result");
        EXPECT_EQ(sent[0].second.at("payload").dump(),
                  R"({"supplierName":"宏达","displayName":"王记","deliveryDate":"2026-12-20"})");
    }
    ASSERT_TRUE(waitForMessages("window-15", 2));
}

TEST_F(NameInputWindowTest, CancelAndWindowCloseAnswerNothing)
{
    const struct
    {
        const char* name;
        const char* windowId;
        bool viaButton;
    } cases[] = {{"取消", "window-5", true}, {"window close", "window-6", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            NameInputWindow window(QString::fromLatin1(c.windowId), {"甲", "乙", ""});
            window.setupWindow();
            window.supplierField()->setText(QStringLiteral("别家"));
            if (c.viaButton)
                QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
            else
                window.close();
            window.save(); // too late: the window is closing
            window.close();
            ASSERT_TRUE(waitForMessages(c.windowId, 1));
            QTest::qWait(60);
            const auto sent = messagesOf(c.windowId);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].first, "closed");
        }
        ASSERT_TRUE(waitForMessages(c.windowId, 2));
        EXPECT_EQ(messagesOf(c.windowId)[1].first, "closed");
    }
}

using OrderPreviewChannelTest = ChannelFixture;

TEST_F(OrderPreviewChannelTest, ClosingSaysClosedOnce)
{
    const std::filesystem::path documents = std::filesystem::path(folder.path().toStdString()) / "docs";
    std::filesystem::create_directories(documents);
    OrderPreviewWindow window(QStringLiteral("window-12"), OrderSheet{},
                              OrderRecordImageStore([documents] { return documents; }, *database));
    window.setupWindow();
    window.close();
    window.close();
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(waitForMessages("window-12", 1));
    QTest::qWait(60);
    const auto sent = messagesOf("window-12");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "closed");
}

// The preview window on its own, storing into the fixture's database and a documents folder of its own.
class OrderPreviewWindowTest : public HistoryFixture
{
protected:
    static OrderSheet sampleSheet(int rows)
    {
        OrderSheet sheet =
            orderSheetFromPayload(buildOrderPreviewPayload({}, LengthUnit::cm, {}, "2024-03-07 09:05"));
        for (int i = 0; i < rows; ++i)
            sheet.rows.push_back(
                {"30cm*20cm*10cm", "102.5cm*31cm", "10.3-10-10.3", "10cm", "K=K", "连做", "100", ""});
        return sheet;
    }

    std::filesystem::path documents() const
    {
        return std::filesystem::path(folder.path().toStdString()) / "docs";
    }

    OrderRecordImageStore store()
    {
        return OrderRecordImageStore([this] { return documents(); }, *database);
    }

    std::unique_ptr<OrderPreviewWindow> shownWindow(OrderSheet sheet)
    {
        std::filesystem::create_directories(documents());
        auto window =
            std::make_unique<OrderPreviewWindow>(QStringLiteral("window-2"), std::move(sheet), store());
        window->setSaveDialog([this](const QString& suggested) {
            suggestedPaths << suggested;
            if (dialogThrows)
                throw std::runtime_error("对话框不可用");
            return dialogAnswer;
        });
        window->setClock([] { return std::int64_t{1709776800123}; });
        window->setupWindow();
        return window;
    }

    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

    std::vector<OrderRecord> orders() const { return OrderRecordStore(*database).list(); }

    QStringList suggestedPaths;
    QString dialogAnswer;
    bool dialogThrows = false;
};

TEST_F(OrderPreviewWindowTest, OpensOnTheDisplayAndStoresTheSheetOnce)
{
    const auto window = shownWindow(sampleSheet(3));
    // The offscreen display is 800 × 800.
    ASSERT_EQ(window->screen()->availableGeometry(), QRect(0, 0, 800, 800));
    EXPECT_EQ(window->size(), QSize(776, 768));
    EXPECT_EQ(window->minimumSize(), QSize(640, 520));
    EXPECT_EQ(window->maximumSize(), QSize(800, 800));
    EXPECT_EQ(window->pos(), QPoint(12, 16));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("纸板订购单预览"));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->actionButton()->text(), QStringLiteral("生成记录中..."));
    EXPECT_FALSE(window->actionButton()->isEnabled());

    ASSERT_TRUE(waitFor([&] { return window->recordDone(); }));
    EXPECT_TRUE(window->sheetView()->framePainted());
    EXPECT_EQ(window->actionButton()->text(), QStringLiteral("保存图片"));
    EXPECT_TRUE(window->actionButton()->isEnabled());
    window->saveGeneratedOrder(); // once per window
    QTest::qWait(60);

    const std::vector<OrderRecord> stored = orders();
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_TRUE(window->storedOrder());
    EXPECT_EQ(stored[0], *window->storedOrder());
    EXPECT_EQ(stored[0].supplierName, "");
    EXPECT_EQ(stored[0].displayName, "");
    EXPECT_EQ(stored[0].recordCount, 3);
    // The stored picture is the card the window shows, at a pixel ratio of at least 2 so that it stays
    // sharp when zoomed in a chat.
    const QImage picture(QString::fromStdString(stored[0].imagePath));
    const double screenRatio = window->screen()->devicePixelRatio();
    const double ratio = OrderSheetPainter::storedPixelRatio(screenRatio);
    EXPECT_GE(ratio, 2);
    EXPECT_EQ(picture.size(), QSize(720, 1000) * ratio);
    EXPECT_EQ(readAll(QString::fromStdString(stored[0].imagePath)),
              window->sheetView()->painter().renderPng(ratio));
    const QImage onScreen = window->sheetView()
                                ->grab(window->sheetView()->cardRect())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    const QImage stored2 = picture.convertToFormat(QImage::Format_RGB32);
    const QPointF header = window->sheetView()->painter().rowRects()[0].topLeft() + QPointF(3, 3);
    for (const QPointF at : {QPointF(10, 200), header}) {
        EXPECT_EQ(onScreen.pixel((at * screenRatio).toPoint()), stored2.pixel((at * ratio).toPoint()))
            << at.x() << "," << at.y();
    }
    EXPECT_TRUE(window->toast()->currentText().isEmpty());
    renderTo(*window, "order_preview_window.png");
}

TEST_F(OrderPreviewWindowTest, SheetWithoutRowsOrSupplierStoresTheFallbacks)
{
    EntryArguments entry;
    entry.windowId = "window-7";
    entry.argText = R"({"route":"order_preview","data":{"displayName":"王记","supplier":null}})";
    std::filesystem::create_directories(documents());
    OrderPreviewWindow window(QString::fromStdString(entry.windowId),
                              orderSheetFromArgumentText(entry.argText), store());
    window.setupWindow();
    ASSERT_TRUE(waitFor([&] { return window.recordDone(); }));
    const std::vector<OrderRecord> stored = orders();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].recordCount, 0);
    EXPECT_EQ(stored[0].supplierName, "");
    EXPECT_EQ(stored[0].displayName, "王记");
    EXPECT_EQ(window.sheet().supplier, ""); // no placeholder printed
    EXPECT_EQ(window.sheet().header, orderSheetHeader());
}

TEST_F(OrderPreviewWindowTest, FailedStoringLeavesNoFileAndStillAllowsSaving)
{
    std::filesystem::create_directories(documents());
    OrderRecordImageStore failing([this] { return documents(); },
                                  [](const OrderRecord&) { throw std::runtime_error("磁盘已满"); });
    OrderPreviewWindow window(QStringLiteral("window-9"), sampleSheet(1), failing);
    window.setupWindow();
    ASSERT_TRUE(waitFor([&] { return window.recordDone(); }));
    EXPECT_EQ(window.toast()->currentText(), QStringLiteral("保存订单记录失败：磁盘已满"));
    EXPECT_FALSE(window.storedOrder());
    EXPECT_TRUE(std::filesystem::is_empty(documents()));
    EXPECT_TRUE(window.actionButton()->isEnabled());
    EXPECT_EQ(window.actionButton()->text(), QStringLiteral("保存图片"));
}

TEST_F(OrderPreviewWindowTest, SaveImageOutcomes)
{
    const auto window = shownWindow(sampleSheet(2));
    window->save(); // before the order is stored: nothing
    ASSERT_TRUE(waitFor([&] { return window->recordDone(); }));
    EXPECT_TRUE(suggestedPaths.isEmpty());
    QSignalSpy finished(window.get(), &OrderPreviewWindow::saveFinished);
    const QString target = folder.filePath(QStringLiteral("副本.png"));
    const QString missingFolder = folder.filePath(QStringLiteral("没有/副本.png"));
    const struct
    {
        const char* name;
        QString answer;
        bool throws;
        QString message; // empty: no message
    } cases[] = {
        {"saved", target, false, QStringLiteral("已保存到 ") + QDir::toNativeSeparators(target)},
        {"cancelled", QString(), false, QString()},
        {"dialog fails", QString(), true, QStringLiteral("保存失败：对话框不可用")},
        {"folder missing", missingFolder, false, QStringLiteral("保存失败：")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->toast()->hide();
        const int before = window->toast()->queuedCount();
        suggestedPaths.clear();
        dialogAnswer = c.answer;
        dialogThrows = c.throws;
        QTest::mouseClick(window->actionButton(), Qt::LeftButton);
        QTest::mouseClick(window->actionButton(), Qt::LeftButton); // a second click while busy: ignored
        window->save();
        EXPECT_TRUE(window->saving());
        EXPECT_EQ(window->actionButton()->text(), QStringLiteral("处理中..."));
        EXPECT_FALSE(window->actionButton()->isEnabled());
        const int count = finished.count();
        ASSERT_TRUE(waitFor([&] { return finished.count() > count; }));
        ASSERT_EQ(suggestedPaths.size(), 1);
        EXPECT_TRUE(suggestedPaths[0].endsWith(QStringLiteral("纸板订购单_1709776800123.png")));
        EXPECT_FALSE(window->saving());
        EXPECT_EQ(window->actionButton()->text(), QStringLiteral("保存图片"));
        if (c.message.isEmpty()) {
            EXPECT_LE(window->toast()->queuedCount(), before);
        } else {
            QTest::qWait(10);
            // The message is on screen or waiting behind the one before it.
            const bool found =
                QTest::qWaitFor([&] { return window->toast()->currentText().startsWith(c.message); }, 10000);
            EXPECT_TRUE(found) << window->toast()->currentText().toStdString();
        }
    }
    EXPECT_EQ(readAll(target), window->sheetView()->painter().renderPng(OrderSheetPainter::storedPixelRatio(
                                   window->screen()->devicePixelRatio())));
}

// "复制订单数据": the sheet's rows as plain text on the clipboard, one line per row, for a chat.
TEST_F(OrderPreviewWindowTest, CopiesTheSheetAsTextForAChat)
{
    OrderSheet sheet = sampleSheet(2);
    sheet.orderNumber = "20240307-004";
    sheet.totalPieces = 200;
    const auto window = shownWindow(sheet);
    EXPECT_EQ(window->copyButton()->text(), QStringLiteral("复制订单数据"));
    EXPECT_TRUE(window->copyButton()->isEnabled());
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(window->copyButton(), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, QString::fromStdString(orderSheetPlainText(sheet)));
    const QStringList lines = copied.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5); // title, order line, two rows, totals
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("订单编号：20240307-004")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("1. 纸箱尺寸：30cm*20cm*10cm")));
    EXPECT_EQ(window->toast()->currentText(), QStringLiteral("订单数据已复制，可粘贴到聊天工具发送"));
    // Both buttons share the action bar.
    EXPECT_LT(window->copyButton()->x(), window->actionButton()->x());
    EXPECT_EQ(window->copyButton()->y(), window->actionButton()->y());
}

// The whole generation from the history page: the real host program shows the names window and then
// the preview window, each as a child process driven by its test actions. Both the page and the
// preview window use the same database file, as the program does.
class OrderSheetGenerationTest : public HistoryFixture
{
protected:
    OrderSheetGenerationTest()
    {
        previousRoot = qgetenv(StandardFolders::kRootVariable);
        qputenv(StandardFolders::kRootVariable, folder.path().toUtf8());
        database = std::make_unique<AppDatabase>(
            std::filesystem::path(StandardFolders::appDataDir().toStdString()) / AppDatabase::kFileName);
    }
    ~OrderSheetGenerationTest() override
    {
        qputenv(StandardFolders::kRootVariable, previousRoot);
        qunsetenv(NameInputWindow::kTestActionsVariable);
        qunsetenv(OrderPreviewWindow::kTestActionsVariable);
    }

    Json storedNames() const { return settings.getJson(settings_keys::kHistoryOrderNames).value_or(Json()); }

    QByteArray previousRoot;
};

TEST_F(OrderSheetGenerationTest, NamesWindowThenPreviewStoreTheOrder)
{
    ProcessWindowFacility hostFacility(QStringLiteral(WELMORA_HOST_PATH));
    ModalWindowService service(&hostFacility);
    ModalWindowService::setInstance(&service);
    service.ensureHandlerRegistered();
    service.attachWindowLifecycleWatcher();

    insert(makeRecord("a", kMarch7 + 3, 10, "A"));
    insert(makeRecord("b", kMarch7 + 2, 20, "B"));
    insert(makeRecord("c", kMarch7 + 1, 30, "C"));
    HistoryPage page(
        settings, *database, [] {}, nullptr, clock(), offset());
    OrderSheetFlow* flow = OrderSheetFlow::attach(page, settings);
    page.resize(420, 760);
    page.show();
    page.model().toggleSelected(0, true);
    page.model().toggleSelected(2, true);
    page.model().setFilter(FilterColumn::Customer, "A"); // "c" is hidden but stays ticked

    const QString copy = folder.filePath(QStringLiteral("copy.png"));
    const struct
    {
        const char* names;
        const char* preview;
        const char* storedNames; // after the run
        std::size_t orders;      // stored orders after the run
        const char* supplier;    // of the newest order
        const char* displayName;
    } cases[] = {
        {"supplier= 宏达 ;name=\u3000王记 ;delivery=2026/12/20;save", "close",
         R"({"displayName":"王记","supplierName":"宏达"})", 1, "宏达", "王记"},
        {"supplier=别家;name=;cancel", "close", R"({"displayName":"王记","supplierName":"宏达"})", 1, "宏达",
         "王记"},
        {"close", "close", R"({"displayName":"王记","supplierName":"宏达"})", 1, "宏达", "王记"},
        {"save", "save=COPY;close", R"({"displayName":"王记","supplierName":"宏达"})", 2, "宏达", "王记"},
        // Without a supplier the names window refuses to save; with one and no display name the title is
        // plain.
        {"supplier=;name=;save;supplier=宏达;save", "close", R"({"displayName":"","supplierName":"宏达"})", 3,
         "宏达", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        qputenv(NameInputWindow::kTestActionsVariable, QByteArray(c.names));
        qputenv(OrderPreviewWindow::kTestActionsVariable,
                QString::fromUtf8(c.preview).replace(QStringLiteral("COPY"), copy).toUtf8());
        QSignalSpy finished(flow, &OrderSheetFlow::finished);
        QTest::mouseClick(page.orderSheetButton(), Qt::LeftButton);
        EXPECT_TRUE(service.mainBlocked());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
        ASSERT_EQ(finished.count(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 10000)); // unblocked
        EXPECT_EQ(service.pendingCount(), 0);
        EXPECT_EQ(storedNames().dump(), c.storedNames);

        const std::vector<OrderRecord> stored = OrderRecordStore(*database).list();
        ASSERT_EQ(stored.size(), c.orders);
        EXPECT_EQ(stored[0].supplierName, c.supplier);
        EXPECT_EQ(stored[0].displayName, c.displayName);
        EXPECT_EQ(stored[0].recordCount, 2);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(stored[0].imagePath)));
        EXPECT_TRUE(QString::fromStdString(stored[0].imagePath).startsWith(StandardFolders::documentsDir()));
        EXPECT_TRUE(page.toast()->currentText().isEmpty());
    }
    // The copy saved from the preview window is the stored picture of that window's order.
    const std::vector<OrderRecord> stored = OrderRecordStore(*database).list();
    EXPECT_EQ(readAll(copy), readAll(QString::fromStdString(stored[1].imagePath)));
    const QImage picture(QString::fromStdString(stored[0].imagePath));
    EXPECT_EQ(picture.size(), QSize(1440, 2000));

    // Each stored order has its own number of the order day (the day of the sheet's order time), and
    // the sheet kept with it holds what order_records has no column for.
    const OrderNumberStore numbers(*database);
    ASSERT_TRUE(numbers.findByOrder(stored.back().id));
    const Json first = Json::parse(numbers.findByOrder(stored.back().id)->sheetJson);
    const std::string day = orderDayFromTime(first["now"].get<std::string>()).value_or("?");
    std::vector<std::string> given;
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
        const auto entry = numbers.findByOrder(it->id);
        ASSERT_TRUE(entry) << it->id;
        given.push_back(entry->number);
    }
    EXPECT_EQ(given,
              (std::vector<std::string>{"DG-" + day + "-001", "DG-" + day + "-002", "DG-" + day + "-003"}));
    EXPECT_EQ(first["deliveryDate"], "2026-12-20");
    EXPECT_EQ(first["orderNumber"], "DG-" + day + "-001");
    EXPECT_EQ(first["totalPieces"], 400); // two records of 100 cartons, each made in two halves
    EXPECT_EQ(first["rows"].size(), 2u);

    // The command line makes the same picture from the same records: same size as the stored one.
    const QString cliPicture = folder.filePath(QStringLiteral("cli.png"));
    QProcess cli;
    cli.start(QStringLiteral(WELMORA_CLI_PATH),
              {QStringLiteral("order"), QStringLiteral("--db"),
               QString::fromStdString((std::filesystem::path(StandardFolders::appDataDir().toStdString()) /
                                       AppDatabase::kFileName)
                                          .string()),
               QStringLiteral("--ids"), QStringLiteral("a,c"), QStringLiteral("--png"), cliPicture});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(QImage(cliPicture).size(), picture.size());
    ModalWindowService::setInstance(nullptr);
}

TEST_F(OrderSheetGenerationTest, PreviewWithoutRowsStoresAnEmptyOrder)
{
    ProcessWindowFacility hostFacility(QStringLiteral(WELMORA_HOST_PATH));
    ModalWindowService service(&hostFacility);
    service.ensureHandlerRegistered();
    qputenv(OrderPreviewWindow::kTestActionsVariable, "close");
    QObject context;
    std::optional<std::optional<Json>> answer;
    service.open(Json::parse(R"({"title":"测试纸板订购单","supplier":"XXX"})"),
                 QStringLiteral("order_preview"), &context,
                 [&answer](std::optional<Json> value) { answer = std::move(value); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30000));
    EXPECT_FALSE(*answer); // the preview window answers nothing
    const std::vector<OrderRecord> stored = OrderRecordStore(*database).list();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].recordCount, 0);
    EXPECT_EQ(stored[0].supplierName, "XXX");
}

TEST_F(OrderSheetGenerationTest, NothingTickedOpensNoWindow)
{
    ProcessWindowFacility hostFacility(QStringLiteral(WELMORA_HOST_PATH));
    ModalWindowService service(&hostFacility);
    ModalWindowService::setInstance(&service);
    insert(makeRecord("a", kMarch7 + 3, 10, "A"));
    HistoryPage page(
        settings, *database, [] {}, nullptr, clock(), offset());
    OrderSheetFlow::attach(page, settings);
    page.show();
    QTest::mouseClick(page.orderSheetButton(), Qt::LeftButton);
    EXPECT_FALSE(service.mainBlocked());
    EXPECT_EQ(hostFacility.windowIds()->size(), 0);
    EXPECT_EQ(page.toast()->currentText(), QStringLiteral("请先勾选要生成订单的记录"));
    ModalWindowService::setInstance(nullptr);
}

TEST_F(OrderSheetGenerationTest, WithoutTheChildWindowServiceTheFlowSaysSo)
{
    insert(makeRecord("a", kMarch7 + 3, 10, "A"));
    HistoryPage page(
        settings, *database, [] {}, nullptr, clock(), offset());
    OrderSheetFlow* flow = OrderSheetFlow::attach(page, settings);
    page.show();
    page.model().toggleSelected(0, true);
    settings.setJson(settings_keys::kHistoryOrderNames, Json::parse(R"({"supplierName":"宏达"})"));
    QTest::mouseClick(page.orderSheetButton(), Qt::LeftButton);
    EXPECT_EQ(page.toast()->currentText(), QStringLiteral("操作失败：子窗口不可用"));
    EXPECT_EQ(flow->names(), (OrderNames{"宏达", "", ""}));
    EXPECT_FALSE(flow->running());
}

} // namespace
} // namespace welmora::testing
