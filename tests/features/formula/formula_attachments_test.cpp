#include "features/formula/formula_attachments.h"
#include "features/formula/formula_page.h"
#include "features/formula/formula_preview_column.h"
#include "formula_test_support.h"
#include "platform/standard_folders.h"
#include "storage/calc_record_store.h"
#include "storage/settings_keys.h"
#include "widgets/toast.h"
#include "widgets/upload_section.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace welmora::test {
namespace {

// A page over a temporary documents folder, with a picker double that hands out prepared files.
class AttachmentsTest : public WorkspaceFixture
{
protected:
    AttachmentsTest() : m_previousRoot(qgetenv(StandardFolders::kRootVariable))
    {
        qputenv(StandardFolders::kRootVariable, root.path().toUtf8());
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(source("a.png"));
        QFile pdf(source("b.pdf"));
        pdf.open(QIODevice::WriteOnly);
        pdf.write("%PDF-1.4 test");
    }
    ~AttachmentsTest() override { qputenv(StandardFolders::kRootVariable, m_previousRoot); }

    QString source(const QString& name) const { return QDir(picked.path()).filePath(name); }

    FormulaPage& makePage()
    {
        page = std::make_unique<FormulaPage>(settings, database, [] {});
        page->workspace().setClock([] { return kFixedNow; });
        page->attachments().setClock([] { return kFixedNow; });
        page->attachments().setPicker([this](QWidget*) { return nextPick; });
        page->attachments().setOpener([this](const QUrl& url) {
            opened.push_back(url.toLocalFile());
            return true;
        });
        QObject::connect(&page->attachments(), &FormulaAttachments::toastRequested, page.get(),
                         [this](const UserMessage& message) { toasts.push_back(toastSeen(message)); });
        page->resize(420, 900);
        page->show();
        return *page;
    }

    void saveOneRecord()
    {
        page->workspace().onCalculatePressed();
        ASSERT_EQ(CalcRecordStore(database).list(10).size(), 1u);
    }

    UploadSection* section() const { return page->previewColumn()->uploadSection(); }
    QString upload(const QString& name) const
    {
        return QDir(FormulaAttachments::uploadsFolder()).filePath(name);
    }

    QTemporaryDir root;
    QTemporaryDir picked;
    QStringList nextPick;
    QStringList opened;
    std::unique_ptr<FormulaPage> page;

private:
    QByteArray m_previousRoot;
};

TEST_F(AttachmentsTest, TwoFilesAtOnceAreCopiedRememberedAndWrittenIntoTheLatestRecord)
{
    makePage();
    saveOneRecord();
    EXPECT_EQ(section()->uploadButton()->text(), "上传图片或文件");
    nextPick = {source("a.png"), source("b.pdf")};
    QTest::mouseClick(section()->uploadButton(), Qt::LeftButton);

    const QString png = upload(QString("file_%1_0.png").arg(kFixedNow));
    const QString pdf = upload(QString("file_%1_1.pdf").arg(kFixedNow));
    EXPECT_TRUE(QFileInfo::exists(png));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    const std::vector<UploadedFile> expected = {{png.toStdString(), "a.png", "image"},
                                                {pdf.toStdString(), "b.pdf", "file"}};
    EXPECT_EQ(page->workspace().uploadedFiles(), expected);
    EXPECT_EQ(section()->uploadButton()->text(), "继续上传");
    EXPECT_EQ(section()->rows().size(), 2);
    EXPECT_EQ(stored(settings_keys::kUploadedPreviewImage)["path"], png.toStdString());
    EXPECT_EQ(stored(settings_keys::kUploadedFiles)["items"].size(), 2u);

    const CalcRecord record = CalcRecordStore(database).list(1).front();
    EXPECT_EQ(record.uploadedImagePath.value_or(""), png.toStdString());
    const Json payload = Json::parse(record.payloadJson.value_or("{}"));
    EXPECT_EQ(payload["uploadedFiles"], uploadedFilesToJson(expected));
    EXPECT_TRUE(payload.contains("length")); // the rest of the payload stays

    // The close icon removes the first one and deletes its copy.
    QTest::mouseClick(section()->removeButton(0), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(png));
    ASSERT_EQ(page->workspace().uploadedFiles().size(), 1u);
    EXPECT_EQ(CalcRecordStore(database).list(1).front().uploadedImagePath.value_or("x"), "");
}

TEST_F(AttachmentsTest, OnlyAPdfLeavesNoImagePath)
{
    makePage();
    saveOneRecord();
    nextPick = {source("b.pdf")};
    page->attachments().pickAndSaveFiles();
    const CalcRecord record = CalcRecordStore(database).list(1).front();
    EXPECT_EQ(record.uploadedImagePath.value_or("x"), "");
    const Json files = Json::parse(record.payloadJson.value_or("{}"))["uploadedFiles"];
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["type"], "file");
    EXPECT_EQ(stored(settings_keys::kUploadedPreviewImage)["path"], "");
}

TEST_F(AttachmentsTest, TypingAfterAttachingEmptiesTheListButNotTheRecord)
{
    makePage();
    saveOneRecord();
    nextPick = {source("a.png")};
    page->attachments().pickAndSaveFiles();
    page->workspace().setInput(FormulaInput::quantity, "7");
    EXPECT_TRUE(page->workspace().uploadedFiles().empty());
    EXPECT_EQ(stored(settings_keys::kUploadedFiles)["items"], Json::array());
    EXPECT_EQ(stored(settings_keys::kUploadedPreviewImage)["path"], "");
    EXPECT_EQ(section()->uploadButton()->text(), "上传图片或文件");
    EXPECT_TRUE(QFileInfo::exists(upload(QString("file_%1_0.png").arg(kFixedNow))));
    const CalcRecord record = CalcRecordStore(database).list(1).front();
    EXPECT_EQ(Json::parse(record.payloadJson.value_or("{}"))["uploadedFiles"].size(), 1u);
}

TEST_F(AttachmentsTest, ADeletedCopyReportsThatTheFileIsMissing)
{
    makePage();
    nextPick = {source("a.png")};
    page->attachments().pickAndSaveFiles(); // no record yet: only the settings
    EXPECT_EQ(stored(settings_keys::kUploadedFiles)["items"].size(), 1u);
    const QString copy = upload(QString("file_%1_0.png").arg(kFixedNow));
    QTest::mouseClick(section()->rows().at(0), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{copy});
    ASSERT_TRUE(QFile::remove(copy));
    QTest::mouseClick(section()->rows().at(0), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].text, "正在调用其他应用打开文件");
    EXPECT_EQ(toasts[1].text, "文件不存在");
    EXPECT_EQ(toasts[1].background, kToastAlertRed);
}

// A picked file whose extension is 240 characters long: its copy keeps no extension instead of failing
// with "File name too long".
TEST_F(AttachmentsTest, AnOverlongExtensionIsDroppedFromTheCopy)
{
    makePage();
    const QString longName = QStringLiteral("scan.") + QString(240, u'x');
    {
        QFile file(source(longName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("scanned page");
    }
    nextPick = {source(longName)};
    page->attachments().pickAndSaveFiles();
    EXPECT_TRUE(toasts.empty() || !toasts.back().text.startsWith("上传失败"))
        << toasts.back().text.toStdString();
    ASSERT_EQ(page->workspace().uploadedFiles().size(), 1u);
    EXPECT_EQ(page->workspace().uploadedFiles()[0].name, longName.toStdString());
    EXPECT_TRUE(QFileInfo::exists(upload(QString("file_%1_0").arg(kFixedNow))));
}

TEST_F(AttachmentsTest, AFailedCopyReportsAndKeepsTheListAsItWas)
{
    makePage();
    nextPick = {source("a.png")};
    page->attachments().pickAndSaveFiles();
    const std::vector<UploadedFile> before = page->workspace().uploadedFiles();
    nextPick = {source("b.pdf"), source("gone.txt")};
    page->attachments().pickAndSaveFiles();
    EXPECT_EQ(page->workspace().uploadedFiles(), before);
    ASSERT_FALSE(toasts.empty());
    EXPECT_TRUE(toasts.back().text.startsWith("上传失败：")) << toasts.back().text.toStdString();
    EXPECT_EQ(stored(settings_keys::kUploadedFiles)["items"].size(), 1u);
}

TEST_F(AttachmentsTest, RestartWithOnlyTheOldImageKeyListsItAndWritesTheNewKey)
{
    settings.setJson(settings_keys::kUploadedPreviewImage, Json{{"path", " /data/old/photo.jpg "}});
    makePage();
    const std::vector<UploadedFile> expected = {{"/data/old/photo.jpg", "photo.jpg", "image"}};
    EXPECT_EQ(page->workspace().uploadedFiles(), expected);
    EXPECT_EQ(stored(settings_keys::kUploadedFiles)["items"], uploadedFilesToJson(expected));
    EXPECT_EQ(section()->rows().size(), 1);
}

struct CopyNameCase
{
    const char* picked;
    const char* copy;
};

TEST(UploadCopyName, UsesOnlyAPlainExtension)
{
    const CopyNameCase cases[] = {
        {"a.PNG", "file_5_1.PNG"},
        {"archive.tar.gz", "file_5_1.gz"},
        {"noext", "file_5_1"},
        {"trail.", "file_5_1"},
        {"x.p/../../evil", "file_5_1"},
        {"odd.pn g", "file_5_1"},
        {"..\\..\\x.png", "file_5_1.png"},
        {"long.abcdefghijklmnop", "file_5_1.abcdefghijklmnop"},
        {"longer.abcdefghijklmnopq", "file_5_1"},
    };
    for (const CopyNameCase& c : cases)
        EXPECT_EQ(uploadCopyName(5, 1, c.picked), c.copy) << c.picked;
}

} // namespace
} // namespace welmora::test
