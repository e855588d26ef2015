// "批量导入" on the history page: a list of boxes read and calculated off the GUI thread, the preview with
// its messages in the alert colour, the valid rows saved in one transaction, and a cancelled save that
// stores nothing.
#include "features/history/batch_import_dialog.h"
#include "features/history/history_page.h"
#include "history_fixture.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QFile>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace welmora::testing {
namespace {

constexpr int kWaitMs = 60000;

class BatchImportTest : public HistoryFixture
{
protected:
    QString writeList(const QString& name, const std::string& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    std::vector<CalcRecord> records() const { return CalcRecordStore(*database).list(100000); }
};

const std::string kList = "\xEF\xBB\xBF客户,长,宽,高,材质,备注\r\n"
                          "甲,60,40,30,K=A 三层C,急\r\n"
                          "乙,30,40,30,,\r\n"
                          "丙,50,30,20,牛卡,\r\n";

// A semicolon file with decimal commas: the rows are calculated with 60.5 and the preview says how the
// commas were read.
TEST_F(BatchImportTest, DecimalCommasOfASemicolonFileAreReadAndSaid)
{
    BatchImportModel model(*database, defaultDeckleSettings(), nullptr, clock());
    model.open(writeList("欧洲.csv", "客户;长;宽;高\r\n甲;60,5;40;30\r\n乙;50;30,5;20\r\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == BatchImportModel::State::ready; }, kWaitMs));
    EXPECT_EQ(model.summary(),
              "共 2 行：2 行可保存，0 行有提示；2 个数字的逗号按小数点读取（如 1,5 读作 1.5）");
    ASSERT_EQ(model.result().rows.size(), 2u);
    EXPECT_DOUBLE_EQ(model.result().rows[0].report->outcome.input.length, 60.5);
}

TEST_F(BatchImportTest, PreviewShowsResultsAndMessagesAndSavingStoresTheValidRows)
{
    BatchImportModel model(*database, defaultDeckleSettings(), nullptr, clock());
    QSignalSpy saved(&model, &BatchImportModel::recordsSaved);
    model.open(writeList("清单.csv", kList));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == BatchImportModel::State::ready; }, kWaitMs));
    EXPECT_EQ(model.fileName(), "清单.csv");
    EXPECT_EQ(model.summary(), "共 3 行：2 行可保存，1 行有提示");
    ASSERT_EQ(model.result().rows.size(), 3u);
    // The library's grade is quoted; a material the library does not have stays the material text.
    EXPECT_EQ(model.result().rows[0].report->grade.grade->name, "K=A 三层C");
    EXPECT_TRUE(model.result().rows[2].valid());

    BatchSheetTableModel table(model);
    ASSERT_EQ(table.rowCount(), 3);
    const int message = table.messageColumn();
    EXPECT_EQ(table.data(table.index(1, message), Qt::DisplayRole).toString(), "数据错误：长不能小于宽");
    EXPECT_EQ(table.data(table.index(1, message), Qt::ForegroundRole).value<QColor>(), palette::kAlertRed);
    EXPECT_FALSE(table.data(table.index(0, message), Qt::ForegroundRole).isValid());
    EXPECT_EQ(table.headerData(table.columnCount() - 1, Qt::Horizontal, Qt::DisplayRole).toString(), "备注");

    model.saveAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == BatchImportModel::State::saved; }, kWaitMs));
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.front().front().toInt(), 2);
    const auto stored = records();
    ASSERT_EQ(stored.size(), 2u);
    // Listed newest first with one creation time: the file's first row on top.
    EXPECT_EQ(stored[0].customer, "甲");
    EXPECT_EQ(stored[1].customer, "丙");
    // The 备注 column is the note; the file is where the record came from, in its payload.
    EXPECT_EQ(stored[0].note, "急");
    EXPECT_EQ(stored[1].note.value_or(""), "");
    EXPECT_EQ(Json::parse(*stored[0].payloadJson)["importedFrom"], "清单.csv");
    EXPECT_EQ(stored[0].createdAt, now);
    EXPECT_EQ(stored[1].material, "牛卡");
    // Saved is final: a second save stores nothing more.
    model.saveAll();
    EXPECT_EQ(records().size(), 2u);
}

TEST_F(BatchImportTest, ACancelledSaveStoresNothingAndABadFileSaysWhy)
{
    std::string list = "长,宽,高\n";
    for (int i = 0; i < 600; ++i)
        list += std::to_string(40 + i % 50) + ",30,20\n";
    BatchImportModel model(*database, defaultDeckleSettings(), nullptr, clock());
    QSignalSpy messages(&model, &BatchImportModel::messageRequested);
    model.open(writeList("long.csv", list));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == BatchImportModel::State::ready; }, kWaitMs));

    // Another connection holds the write lock, so the save waits inside its transaction until the cancel.
    {
        SQLite::Database other(database->filePath().string(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        model.saveAll();
        EXPECT_EQ(model.state(), BatchImportModel::State::saving);
        model.cancel();
        other.exec("ROLLBACK");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == BatchImportModel::State::ready; }, kWaitMs));
    EXPECT_EQ(records().size(), 0u);
    ASSERT_GE(messages.count(), 1);
    EXPECT_EQ(messages.back().front().value<UserMessage>().text, "已取消保存，没有保存任何记录");

    model.saveAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == BatchImportModel::State::saved; }, kWaitMs));
    EXPECT_EQ(records().size(), 600u);

    // A file that is not a table: its message, the earlier preview stays.
    model.open(writeList("binary.csv", std::string("\xFF\xFF\x80", 3)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.busy(); }, kWaitMs));
    EXPECT_EQ(messages.back().front().value<UserMessage>().text,
              "无法导入 binary.csv：无法识别文件的编码（应为 UTF-8 或 GB18030）");
    EXPECT_EQ(model.result().rows.size(), 600u);
}

TEST_F(BatchImportTest, TheHistoryPageOpensTheDialogAndListsTheSavedRecords)
{
    HistoryPage page(
        settings, *database, [] {}, nullptr, clock(), offset());
    page.resize(420, 760);
    page.show();
    page.setImportFileDialog([] { return QString(); });
    EXPECT_EQ(page.importBatch(), nullptr); // the file dialog was cancelled

    page.setImportFileDialog([path = writeList("清单.csv", kList)] { return path; });
    QTest::mouseClick(page.importButton(), Qt::LeftButton);
    auto* dialog = page.findChild<BatchImportDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->saveButton()->isEnabled(); }, kWaitMs));
    EXPECT_FALSE(dialog->progressBar()->isVisible());
    EXPECT_EQ(dialog->tableModel()->rowCount(), 3);
    // The message column stands right after the row number, and both buttons show their whole label.
    EXPECT_EQ(dialog->table()->horizontalHeader()->visualIndex(dialog->tableModel()->messageColumn()), 1);
    for (QPushButton* button : {dialog->saveButton(), dialog->cancelButton()})
        EXPECT_GT(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model().items().size() == 2; }, kWaitMs));
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(dialog->cancelButton()->text(), "关闭");
}

} // namespace
} // namespace welmora::testing
