// The history's record preview: its attachments are the record's own and viewing writes nothing, its
// table, and the sheet driven off screen from a click on a row.
#include "core/box/dieline.h"
#include "core/records/saved_record.h"
#include "core/records/uploaded_file_ref.h"
#include "features/history/history_page.h"
#include "features/history/history_table_model.h"
#include "features/history/record_preview.h"
#include "features/history/record_preview_popup.h"
#include "history_fixture.h"
#include "platform/standard_folders.h"
#include "widgets/preview_detail_table_widget.h"
#include "widgets/toast.h"
#include "widgets/upload_section.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/Statement.h>

namespace welmora::testing {
namespace {

class RecordPreviewTest : public HistoryFixture
{
protected:
    RecordPreviewTest() : m_previousRoot(qgetenv(StandardFolders::kRootVariable))
    {
        qputenv(StandardFolders::kRootVariable, root.path().toUtf8());
    }
    ~RecordPreviewTest() override { qputenv(StandardFolders::kRootVariable, m_previousRoot); }

    CalcRecord stored(const std::string& id) const { return *CalcRecordStore(*database).getById(id); }
    RecordPreviewData prepare(const std::string& id, LengthUnit unit = LengthUnit::cm)
    {
        return prepareRecordPreview(RecordValues(stored(id)), *database, unit, offset(), 1.0);
    }
    QString writeImage(const QString& name)
    {
        const QString path = QDir(root.path()).filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
        return path;
    }

    QTemporaryDir root;

private:
    QByteArray m_previousRoot;
};

TEST_F(RecordPreviewTest, AttachmentsAreOnlyTheRecordsOwn)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> payload;
        std::optional<std::string> imagePath;
        std::vector<UploadedFile> expected;
    };
    const std::vector<Case> cases = {
        {"payload list",
         R"({"uploadedFiles":[{"path":"/u/a.jpg","name":"样品.jpg","type":"image"},7]})",
         "/u/ignored.png",
         {{"/u/a.jpg", "样品.jpg", "image"}}},
        {"record image", R"({"uploadedFiles":[]})", " /u/b.png ", {{"/u/b.png", "b.png", "image"}}},
        {"undecodable payload", "{not json", std::nullopt, {}},
        {"payload not an object", "[1,2]", "  ", {}},
        {"nothing anywhere", "", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        RecordValues record;
        record.payloadJson = c.payload;
        record.uploadedImagePath = c.imagePath;
        EXPECT_EQ(recordAttachments(record), c.expected) << c.name;
    }
}

// What the whole row holds in the file, every column as SQLite keeps it.
std::string rawRow(AppDatabase& database, const std::string& id)
{
    SQLite::Statement query(database.db(),
                            "SELECT quote(payload_json) || '|' || quote(uploaded_image_path) || "
                            "'|' || quote(created_at) || '|' || quote(total) FROM calc_records "
                            "WHERE id = ?");
    query.bind(1, id);
    return query.executeStep() ? query.getColumn(0).getString() : std::string();
}

TEST_F(RecordPreviewTest, ViewingARecordLeavesItAsItWas)
{
    // The calculator holds attachments of the calculation in progress, in both forms it has kept them.
    settings.setJson(
        "settings.uploadedFiles",
        Json{{"items", Json::array({{{"path", "/u/doc.pdf"}, {"name", "图纸.pdf"}, {"type", "file"}},
                                    {{"path", "/u/photo.JPG"}, {"name", "照片.JPG"}}})},
             {"updatedAt", 1}});
    settings.setJson("settings.uploadedPreviewImage", Json{{"path", "/u/old.png"}, {"updatedAt", 1}});

    CalcRecord without = makeRecord("without", kMarch7, 10);
    without.payloadJson = R"({"inputs":{"length":"30"}})";
    CalcRecord own = makeRecord("own", kMarch7 + 1, 5);
    // Spacing and member order as written by an earlier release: a rewrite would show.
    own.payloadJson = R"({ "uploadedFiles" : [ {"name":"样品.png","path":"/u/s.png"} ], "inputs":{} })";
    own.uploadedImagePath = "/u/s.png";
    CalcRecord broken = makeRecord("broken", kMarch7 + 2, 5);
    broken.payloadJson = "kaputt";
    for (const CalcRecord& r : {without, own, broken})
        insert(r);

    for (const char* id : {"without", "own", "broken"}) {
        const std::string before = rawRow(*database, id);
        const RecordPreviewData data = prepare(id);
        EXPECT_EQ(rawRow(*database, id), before) << id;
        EXPECT_EQ(stored(id), id == std::string("without") ? without
                              : id == std::string("own")   ? own
                                                           : broken);
        if (id == std::string("own")) {
            ASSERT_EQ(data.files.size(), 1u);
            EXPECT_EQ(data.files[0].path, "/u/s.png");
            EXPECT_EQ(data.content.files[0].type, "image"); // shown as a picture by its name
        } else {
            EXPECT_TRUE(data.files.empty()) << id << ": the calculator's files are not this record's";
        }
    }
}

TEST_F(RecordPreviewTest, DeletedRecordOrDraftOpensFromTheRowsCopy)
{
    settings.setJson("settings.uploadedPreviewImage", Json{{"path", "/u/x.png"}, {"updatedAt", 1}});
    RecordValues row = RecordValues(makeRecord("gone", kMarch7, 10));
    row.quantity = 0;
    const RecordPreviewData data = prepareRecordPreview(row, *database, LengthUnit::cm, offset(), 1.0);
    EXPECT_EQ(data.record, row);
    EXPECT_TRUE(data.files.empty());
    EXPECT_EQ(data.content.table.rows[0].secondValue, "-");
    EXPECT_TRUE(CalcRecordStore(*database).list(10).empty());
}

TEST_F(RecordPreviewTest, TableAndPanelFollowTheRecord)
{
    CalcRecord record = makeRecord("r1", kMarch7 - 1, 10, "  ");
    record.topTab = "纸箱公式";
    record.boxType = "天地盖";
    record.length = 30;
    record.width = 20;
    record.height = 5;
    record.ear = 3;
    record.edge = 0.4;
    record.connection = 1;
    record.continuousCrease = true;
    record.quantity = 0;
    insert(record);

    const RecordPreviewData data = prepare("r1");
    EXPECT_TRUE(data.content.isCarton);
    EXPECT_EQ(data.content.preview.style, PaperBoxType::type7);
    EXPECT_EQ(data.content.preview.connection, 1.0);
    EXPECT_EQ(data.content.preview.ear, 3.0);
    EXPECT_TRUE(data.content.preview.compact);
    EXPECT_FALSE(data.content.preview.showToolbar);
    const auto& rows = data.content.table.rows;
    EXPECT_EQ(rows[0].value, "-");
    EXPECT_EQ(rows[0].secondValue, "-");
    EXPECT_EQ(rows[1].value, "平包箱型-天地盖-连做");
    EXPECT_EQ(rows[2].secondValue, "2024年3月6号"); // a millisecond before midnight in UTC+8
    EXPECT_EQ(rows[4].value, "6.5-30-6.5");         // the end walls 5 + half the 3 cm ears' allowance each
    EXPECT_EQ(rows[5].value, "5.2-20-5.2"); // the walls carry the edge allowance, the base keeps its width
}

class RecordPreviewSheetTest : public RecordPreviewTest
{
protected:
    std::unique_ptr<HistoryPage> shownPage()
    {
        auto page = std::make_unique<HistoryPage>(
            settings, *database, [] {}, nullptr, clock(), offset());
        page->resize(420, 800);
        page->show();
        return page;
    }
    RecordPreviewPopup* clickRow(HistoryPage& page, int row)
    {
        const QPoint centre =
            page.table()->visualRect(page.tableModel()->index(row, HistoryTableModel::SizeColumn)).center();
        QTest::mouseClick(page.table()->viewport(), Qt::LeftButton, {}, centre);
        RecordPreviewPopup* popup = page.findChild<RecordPreviewPopup*>();
        if (popup)
            popup->setClock([] { return std::int64_t{1700000000123}; });
        return popup;
    }
    QStringList filesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files); }
};

TEST_F(RecordPreviewSheetTest, ClickOpensTheBottomSheetWithTheRecordsTableAndAttachments)
{
    const QString picture = writeImage("样品.png");
    CalcRecord record = makeRecord("r1", kMarch7, 10, "王记");
    record.boxType = "半包箱型";
    record.width = 20;
    record.height = 10;
    record.edge = 0.5;
    record.continuousCrease = false;
    record.quantity = 0;
    record.payloadJson =
        Json{{"uploadedFiles", Json::array({{{"path", picture.toStdString()}, {"name", "样品.png"}},
                                            {{"path", "/nowhere/图纸.pdf"}, {"name", "图纸.pdf"}}})}}
            .dump();
    insert(record);
    const auto page = shownPage();
    RecordPreviewPopup* popup = clickRow(*page, 0);
    ASSERT_NE(popup, nullptr);

    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->titleLabel()->text(), "订单详情");
    EXPECT_EQ(popup->dialog()->height(), static_cast<int>(page->height() * 0.9));
    EXPECT_EQ(popup->dialog()->geometry().bottom(), page->height() - 1);
    EXPECT_EQ(popup->shareButton()->text(), "分享");
    EXPECT_EQ(popup->exportButton()->text(), "导出");

    auto* table = popup->content()->findChild<PreviewDetailTableWidget*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cell(0, 3)->text(), "-");
    EXPECT_EQ(table->cell(1, 1)->text(), "平包箱型-半包-不连做");
    EXPECT_EQ(table->cell(4, 1)->text(), "0-30-20");
    EXPECT_EQ(table->cell(5, 1)->text(), "10.3-10-20.2"); // adds up to the cut width 40.5

    auto* uploads = popup->content()->findChild<UploadSection*>();
    ASSERT_NE(uploads, nullptr);
    ASSERT_EQ(uploads->rows().size(), 2);
    EXPECT_EQ(uploads->uploadButton(), nullptr);
    EXPECT_EQ(uploads->removeButton(0), nullptr);

    // The copy of the drawing is gone: the sheet says so on its own bar, above the dimmed page.
    QTest::mouseClick(uploads->rows()[1], Qt::LeftButton);
    EXPECT_EQ(popup->toast()->currentText(), "文件不存在");
    QStringList opened;
    popup->setOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    QTest::mouseClick(uploads->rows()[0], Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{picture});
}

TEST_F(RecordPreviewSheetTest, ShareKeepsTheSheetAndExportClosesItWithThePathOnThePage)
{
    insert(makeRecord("r1", kMarch7, 10));
    const auto page = shownPage();
    RecordPreviewPopup* popup = clickRow(*page, 0);
    ASSERT_NE(popup, nullptr);

    QStringList handedOver;
    QStringList labelsWhileBusy;
    popup->setShareHandOff([&](const QString& path, QWidget*) {
        handedOver << path;
        labelsWhileBusy << popup->shareButton()->text() << popup->exportButton()->text();
        return QString();
    });
    QTest::mouseClick(popup->shareButton(), Qt::LeftButton);
    const QString shareFolder = QDir(StandardFolders::tempDir()).filePath("share");
    ASSERT_EQ(filesIn(shareFolder), QStringList{"preview_1700000000123.png"});
    EXPECT_EQ(handedOver, QStringList{QDir(shareFolder).filePath("preview_1700000000123.png")});
    EXPECT_EQ(labelsWhileBusy, (QStringList{"处理中...", "处理中..."}));
    const QImage shared(handedOver[0]);
    ASSERT_FALSE(shared.isNull());
    EXPECT_EQ(shared.width(),
              static_cast<int>(std::ceil(std::lround(560 * page->scale()) *
                                         PreviewSheet::clampedPixelRatio(page->devicePixelRatioF()))));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->shareButton()->isEnabled());

    QPointer<RecordPreviewPopup> watched(popup);
    // A cancelled dialog writes nothing and keeps the sheet; without any dialog the export goes into the
    // documents folder.
    popup->setSaveDialog([](QWidget*, const QString&) -> std::optional<QString> { return QString(); });
    QTest::mouseClick(popup->exportButton(), Qt::LeftButton);
    EXPECT_FALSE(QDir(QDir(StandardFolders::documentsDir()).filePath("exports")).exists());
    EXPECT_FALSE(watched.isNull());
    EXPECT_TRUE(popup->isVisible());
    popup->setSaveDialog([](QWidget*, const QString&) -> std::optional<QString> { return std::nullopt; });
    QTest::mouseClick(popup->exportButton(), Qt::LeftButton);
    const QString exported =
        QDir(QDir(StandardFolders::documentsDir()).filePath("exports")).filePath("preview_1700000000123.png");
    EXPECT_TRUE(QFileInfo(exported).isFile());
    EXPECT_EQ(page->toast()->currentText(), "导出成功：" + exported);
    EXPECT_EQ(page->toast()->currentSeconds(), 4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(RecordPreviewSheetTest, CaptureThatKeepsFailingIsReportedAndTheSheetStaysUsable)
{
    insert(makeRecord("r1", kMarch7, 10));
    const auto page = shownPage();
    RecordPreviewPopup* popup = clickRow(*page, 0);
    ASSERT_NE(popup, nullptr);
    popup->setRenderer([](double) { return QImage(); });
    int attempts = 0;
    popup->setCaptureGrab([&](QWidget*, double) {
        ++attempts;
        return QImage();
    });
    bool handedOver = false;
    popup->setShareHandOff([&](const QString&, QWidget*) {
        handedOver = true;
        return QString();
    });
    QSignalSpy finished(popup, &PreviewSheet::finished);
    popup->shareOrExport(false);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(attempts, 6);
    EXPECT_FALSE(handedOver);
    EXPECT_EQ(popup->errorLabel()->text(), "操作失败：capture failed");
    EXPECT_EQ(popup->shareButton()->text(), "分享");

    // The screen capture itself works: the image is what the screen shows, without a white canvas.
    popup->setCaptureGrab({});
    finished.clear();
    popup->shareOrExport(false);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(popup->errorLabel()->isHidden());
}

TEST_F(RecordPreviewSheetTest, LockedDatabaseOpensNoSheetAndSaysWhy)
{
    insert(makeRecord("r1", kMarch7, 10));
    settings.setJson("settings.uploadedPreviewImage", Json{{"path", "/u/x.png"}, {"updatedAt", 1}});
    const auto page = shownPage();

    // Another process holds the file exclusively: the record cannot be read again.
    SQLite::Database other(database->filePath().string(), SQLite::OPEN_READWRITE);
    other.exec("PRAGMA busy_timeout = 0");
    other.exec("BEGIN EXCLUSIVE");
    database->db().exec("PRAGMA busy_timeout = 50");
    EXPECT_EQ(clickRow(*page, 0), nullptr);
    other.exec("ROLLBACK");
    EXPECT_TRUE(page->toast()->currentText().startsWith("操作失败："))
        << page->toast()->currentText().toStdString();
    EXPECT_EQ(page->toast()->currentBackground(), QColor(0xB5, 0x46, 0x46));

    // Once the file is free again the same click opens the sheet, and the record stays its own.
    EXPECT_NE(clickRow(*page, 0), nullptr);
    EXPECT_FALSE(stored("r1").uploadedImagePath.has_value());
    EXPECT_FALSE(stored("r1").payloadJson.has_value());
}

// "导出刀线图" on a saved record writes the dieline the calculator drew for it, spare allowance and all,
// in the format picked in the save dialog; a cancelled dialog writes nothing and the sheet stays.
// "再次计算" in the sheet: the record goes to the calculator and the sheet closes.
TEST_F(RecordPreviewSheetTest, RecalculateHandsTheRecordOnAndCloses)
{
    insert(makeRecord("r1", kMarch7, 10, "王记"));
    const auto page = shownPage();
    std::vector<std::string> asked;
    QObject::connect(page.get(), &HistoryPage::recalculateRequested, page.get(),
                     [&asked](const RecordValues& record) { asked.push_back(record.id); });
    QPointer<RecordPreviewPopup> popup = clickRow(*page, 0);
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->recalculateButton()->text(), "再次计算");
    QTest::mouseClick(popup->recalculateButton(), Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<std::string>{"r1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 5000));
}

TEST_F(RecordPreviewSheetTest, DielineExportWritesTheRecordsOwnDieline)
{
    SavedRecordInputs inputs;
    inputs.request.length = "60";
    inputs.request.width = "40";
    inputs.request.height = "30";
    inputs.request.ear = "4";
    inputs.request.edge = "0.4";
    inputs.request.spare = "0.3";
    inputs.request.quantity = "100";
    inputs.request.unitPrice = "2";
    const CalcOutcome outcome = calculate(inputs.request);
    ASSERT_TRUE(outcome.accepted());
    CalcRecord record;
    static_cast<RecordValues&>(record) = buildSavedRecord(inputs, outcome, kMarch7, 7);
    insert(record);
    const auto drawn = buildDieline(inputs.request, DielineSettings{});
    ASSERT_TRUE(drawn);

    const auto page = shownPage();
    RecordPreviewPopup* popup = clickRow(*page, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->dielineButton()->text(), "导出刀线图");
    EXPECT_TRUE(popup->dielineButton()->isVisible());

    // Answers the save dialog the button opens: cancels it, or picks SVG and a path in the scratch root.
    const auto answerDialog = [](const QString& path) {
        QTimer::singleShot(0, [path] {
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000));
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectNameFilter(dialog->nameFilters().filter("SVG").value(0));
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    answerDialog({});
    QTest::mouseClick(popup->dielineButton(), Qt::LeftButton);
    EXPECT_TRUE(filesIn(root.path()).filter(".svg").isEmpty());
    EXPECT_TRUE(popup->isVisible());

    const QString path = QDir(root.path()).filePath("刀线图_记录.svg");
    answerDialog(path);
    QTest::mouseClick(popup->dielineButton(), Qt::LeftButton);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << popup->toast()->currentText().toStdString();
    const QByteArray svg = file.readAll();
    // Full size in millimetres: (60 + 40 + 0.3) × 2 + 4 = 204.6 cm long, 40 + 30 + 0.4 = 70.4 cm wide.
    EXPECT_NEAR(drawn->widthMm, 2046, 1e-9);
    EXPECT_TRUE(svg.contains("width=\"2046.0000mm\"")) << svg.left(400).toStdString();
    EXPECT_TRUE(svg.contains("height=\"704.0000mm\"")) << svg.left(400).toStdString();
    EXPECT_EQ(popup->toast()->currentText(), "导出成功：" + path);
}

} // namespace
} // namespace welmora::testing
