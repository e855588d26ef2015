// The grade library tool on a real database file, driven through its tables and forms: the figures
// beside each grade, a paper's new price reaching every grade that uses it, and bad entries that are
// refused with a message and save nothing.
#include "features/tools/grade_library_feature.h"
#include "features/tools/grade_library_model.h"
#include "storage/grade_library_store.h"
#include "support/temp_database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace welmora {
namespace {

// Each test gets a new temporary database and a visible tool built on it, and starts once the
// grade table has rows. The tests type into cells or forms and click buttons, then let the event
// loop run until the table or the message list shows the outcome. The tool's toasts and delete
// questions collect in two lists that grow for the whole test, so a test notes the message count
// before an action and waits for one more. What was saved is then read back through a separate
// store on the same database, not from the widgets.
class GradeLibraryFeatureTest : public ::testing::Test
{
protected:
    // The rows arrive through the event loop, so the wait is part of the setup. A fatal failure
    // here makes GoogleTest skip the test body, which would otherwise index into an empty table.
    void SetUp() override
    {
        m_feature = std::make_unique<GradeLibraryFeature>(m_temp.database(), 1.0);
        m_feature->resize(420, 1400);
        QObject::connect(m_feature.get(), &GradeLibraryFeature::toastRequested, m_feature.get(),
                         [this](const UserMessage& message) { m_messages.push_back(message); });
        // Answers yes in place of a dialog, so a delete goes through without a user, and keeps the
        // question so that a test can check its wording and how often it was asked.
        m_feature->setDeleteConfirmation([this](const QString& question) {
            m_questions.push_back(question);
            return true;
        });
        m_feature->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_feature->gradeTable()->rowCount() > 0; }, 10000));
    }

    GradeLibraryFeature& feature() { return *m_feature; }
    GradeLibraryStore store() { return GradeLibraryStore(m_temp.database()); }

    // Matches the exact text of column 0 and returns the first hit, or -1. Look the row up again
    // after a change to the table, because an index from before may then point at another row.
    int rowOf(QTableWidget* table, const QString& name) const
    {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 0) && table->item(row, 0)->text() == name)
                return row;
        }
        return -1;
    }
    // A missing name yields a readable placeholder instead of a crash, so the failed comparison
    // says which row was absent. The column itself must hold an item, since it is read without a
    // null check.
    QString cellText(QTableWidget* table, const QString& name, int column) const
    {
        const int row = rowOf(table, name);
        return row < 0 ? QStringLiteral("(no row %1)").arg(name) : table->item(row, column)->text();
    }

    // Edits a cell as a user does: the editor opens on the cell, the text is typed and Enter commits it.
    void editCell(QTableWidget* table, int row, int column, const QString& text)
    {
        QTableWidgetItem* item = table->item(row, column);
        ASSERT_TRUE(item);
        table->setCurrentItem(item);
        table->editItem(item);
        QLineEdit* editor = nullptr;
        // Qt creates the cell editor as a child of the table's viewport, so it has to be searched
        // for there. The visibility check keeps the keystrokes from going to a hidden editor.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                editor = table->viewport()->findChild<QLineEdit*>();
                return editor && editor->isVisible();
            },
            5000));
        // Without the selection the typed text could be added to the old value instead of
        // replacing it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Fields not listed keep what they held. A fatal check in a helper leaves only the helper, so
    // after an unknown field name the test itself still goes on.
    void fillForm(const std::vector<std::pair<QString, QString>>& fields)
    {
        for (const auto& [name, text] : fields) {
            QLineEdit* edit = feature().formField(name);
            ASSERT_TRUE(edit) << name.toStdString();
            edit->setText(text);
        }
    }

    // The count is the total since the start of the test, not the number of new messages: pass the
    // earlier size plus one to wait for the next.
    bool waitForMessage(std::size_t count)
    {
        return QTest::qWaitFor([&] { return m_messages.size() >= count; }, 5000);
    }

    // Declared before the tool because members are destroyed in reverse order: the database must
    // outlive the widget that works on it.
    support::TempDatabase m_temp;
    std::unique_ptr<GradeLibraryFeature> m_feature;
    std::vector<UserMessage> m_messages;
    std::vector<QString> m_questions;
};

TEST_F(GradeLibraryFeatureTest, EachGradeShowsItsFiguresAndTheExamplesAreMarked)
{
    QTableWidget* grades = feature().gradeTable();
    ASSERT_EQ(grades->rowCount(), static_cast<int>(store().grades().size()));
    const QString name = QStringLiteral("K=A 三层C");
    EXPECT_EQ(cellText(grades, name, GradeLibraryFeature::kGradeLayers),
              QStringLiteral("K250/瓦楞140(C)/A175"));
    EXPECT_EQ(cellText(grades, name, GradeLibraryFeature::kGradeShare), QStringLiteral("0.65"));
    // 250 + 140 × 1.45 + 175 g/m²; (250×5200 + 140×3000×1.45 + 175×4300)/10⁶ ÷ 0.65 ¥/m².
    EXPECT_EQ(cellText(grades, name, GradeLibraryFeature::kGradeGsm), QStringLiteral("628"));
    EXPECT_EQ(cellText(grades, name, GradeLibraryFeature::kGradePrice), QStringLiteral("4.09"));
    EXPECT_EQ(cellText(grades, name, GradeLibraryFeature::kGradeCaliper), QStringLiteral("3.8"));
    EXPECT_EQ(cellText(grades, name, GradeLibraryFeature::kGradeEct), QStringLiteral("—"));
    EXPECT_EQ(cellText(grades, name, GradeLibraryFeature::kGradeNote), QStringLiteral("示例，请确认"));
    EXPECT_EQ(cellText(feature().paperTable(), QStringLiteral("K250"), 4), QStringLiteral("示例价，请确认"));
    // The computed columns cannot be edited.
    EXPECT_FALSE(grades->item(0, GradeLibraryFeature::kGradePrice)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grades->item(0, GradeLibraryFeature::kGradeLayers)->flags() & Qt::ItemIsEditable);
}

TEST_F(GradeLibraryFeatureTest, APaperPriceTypedInTheTableReachesEveryGradeThatUsesIt)
{
    QTableWidget* papers = feature().paperTable();
    QTableWidget* grades = feature().gradeTable();
    const QString threeLayer = QStringLiteral("K=A 三层C");
    const QString fiveLayer = QStringLiteral("K=K 五层BC");
    // Read before the edit, because the same table is updated in place and the old price is gone
    // afterwards.
    const double fiveBefore = cellText(grades, fiveLayer, GradeLibraryFeature::kGradePrice).toDouble();
    editCell(papers, rowOf(papers, QStringLiteral("K250")), 2, QStringLiteral("6500"));

    // 250 g × 1300 ¥/t more is 0.5 ¥/m² of board per K250 layer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return cellText(grades, threeLayer, GradeLibraryFeature::kGradePrice) == QStringLiteral("4.59");
        },
        5000))
        << cellText(grades, threeLayer, GradeLibraryFeature::kGradePrice).toStdString();
    // This grade has to rise by 2 × 0.5 = 1.0. Both prices are read from cells rounded to two
    // decimals, so each can be off by 0.005 and their difference by 0.01; the tolerance sits just
    // above that.
    EXPECT_NEAR(cellText(grades, fiveLayer, GradeLibraryFeature::kGradePrice).toDouble(), fiveBefore + 1.0,
                0.011);
    ASSERT_TRUE(waitForMessage(1));
    EXPECT_EQ(m_messages.back(), (UserMessage{Severity::Info, "已保存纸张 K250"}));
    // Stored, and confirmed: no longer an example.
    for (const LibraryPaper& paper : store().papers()) {
        if (paper.paper.name == "K250") {
            EXPECT_EQ(paper.paper.pricePerTon, 6500);
            EXPECT_FALSE(paper.example);
        }
    }
    EXPECT_EQ(cellText(papers, QStringLiteral("K250"), 4), QString());
}

TEST_F(GradeLibraryFeatureTest, BadEntriesGetAMessageAndSaveNothing)
{
    // Taken once before the first bad entry and compared after the last, so a single wrongly saved
    // row from whichever case fails the test.
    const auto papersBefore = store().papers();
    const auto gradesBefore = store().grades();
    const auto flutesBefore = store().flutes();
    // The order of the fields matters: the loop checks the second one to see that the form kept
    // its text, so put a telling value there. The blank name is a space, which must count as
    // empty.
    const struct
    {
        const char* save;
        std::vector<std::pair<QString, QString>> fields;
        std::string message;
    } cases[] = {
        {"savePaper",
         {{"paperName", " "}, {"paperGrammage", "120"}, {"paperPrice", "3000"}, {"paperCrush", ""}},
         "纸张名称不能为空"},
        {"savePaper",
         {{"paperName", "新纸"}, {"paperGrammage", "0"}, {"paperPrice", "3000"}, {"paperCrush", ""}},
         "纸张 新纸 的克重应大于 0 且不超过 1000 g/m²"},
        {"savePaper",
         {{"paperName", "新纸"}, {"paperGrammage", "-120"}, {"paperPrice", "3000"}, {"paperCrush", ""}},
         "纸张 新纸 的克重应大于 0 且不超过 1000 g/m²"},
        {"savePaper",
         {{"paperName", "K250"}, {"paperGrammage", "250"}, {"paperPrice", "3000"}, {"paperCrush", ""}},
         "已有名为 K250 的纸张"},
        {"saveGrade",
         {{"gradeName", "无楞"}, {"gradeLayers", "K250/A175/K250"}, {"gradeShare", "0.65"}},
         "材质 无楞：材质中没有瓦楞层：在瓦楞纸的名称后写楞型，如 瓦楞140(C)"},
        {"saveGrade",
         {{"gradeName", ""}, {"gradeLayers", "K250/瓦楞140(C)/K250"}, {"gradeShare", "0.65"}},
         "材质名称不能为空"},
        {"saveGrade",
         {{"gradeName", "新材质"}, {"gradeLayers", "K250/瓦楞140(Z)/K250"}, {"gradeShare", "0.65"}},
         "第2层：楞型 Z 不在楞型表中（A、C、B、E、F）"},
        {"saveFlute",
         {{"fluteLetter", "CC"}, {"fluteTakeUp", "1.5"}, {"fluteCaliper", "3.8"}},
         "楞型应为一个英文字母，如 C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::size_t before = m_messages.size();
        fillForm(c.fields);
        feature().button(QString::fromLatin1(c.save))->click();
        ASSERT_TRUE(waitForMessage(before + 1));
        EXPECT_EQ(m_messages.back(), errorMessage(c.message));
        // What was typed stays in the form.
        EXPECT_EQ(feature().formField(c.fields[1].first)->text(), c.fields[1].second);
    }
    // A bad value typed into the table is refused too, and the cell shows the stored value again.
    QTableWidget* papers = feature().paperTable();
    const std::size_t before = m_messages.size();
    editCell(papers, rowOf(papers, QStringLiteral("A175")), 1, QStringLiteral("0"));
    ASSERT_TRUE(waitForMessage(before + 1));
    EXPECT_EQ(m_messages.back(), errorMessage("纸张 A175 的克重应大于 0 且不超过 1000 g/m²"));
    // The message can arrive before the cell is reset, so the old value is waited for rather than
    // read at once.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return cellText(papers, QStringLiteral("A175"), 1) == QStringLiteral("175"); }, 5000));

    EXPECT_EQ(store().papers(), papersBefore);
    EXPECT_EQ(store().grades(), gradesBefore);
    EXPECT_EQ(store().flutes(), flutesBefore);
}

TEST_F(GradeLibraryFeatureTest, AddCopyAndDelete)
{
    QTableWidget* grades = feature().gradeTable();
    feature().button(QStringLiteral("addGrade"))->click();
    // Entered loosely on purpose: full-width brackets, a small flute letter and a percentage. The
    // layers must come back in the normal spelling, and the weight shows that the flute was
    // recognised: 250 + 140 × 1.45 + 250 = 703.
    fillForm({{"gradeName", "我的三层"}, {"gradeLayers", "K250/瓦楞140（c）/K250"}, {"gradeShare", "65%"}});
    feature().button(QStringLiteral("saveGrade"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(grades, QStringLiteral("我的三层")) >= 0; }, 5000));
    const QString mine = QStringLiteral("我的三层");
    EXPECT_EQ(cellText(grades, mine, GradeLibraryFeature::kGradeLayers),
              QStringLiteral("K250/瓦楞140(C)/K250"));
    EXPECT_EQ(cellText(grades, mine, GradeLibraryFeature::kGradeGsm), QStringLiteral("703"));
    EXPECT_EQ(cellText(grades, mine, GradeLibraryFeature::kGradeNote), QString());
    // A successful save empties the form, whereas a refused one leaves the text for correction.
    EXPECT_TRUE(feature().formField(QStringLiteral("gradeName"))->text().isEmpty());

    grades->selectRow(rowOf(grades, mine));
    feature().button(QStringLiteral("copyGrade"))->click();
    const QString copy = QStringLiteral("我的三层 副本");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(grades, copy) >= 0; }, 5000));
    // Equal prices show that the copy took over the layers and the share, as both enter the price.
    EXPECT_EQ(cellText(grades, copy, GradeLibraryFeature::kGradePrice),
              cellText(grades, mine, GradeLibraryFeature::kGradePrice));

    grades->selectRow(rowOf(grades, copy));
    feature().button(QStringLiteral("deleteGrade"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(grades, copy) < 0; }, 5000));
    // Exactly one question so far: saving and copying ask nothing.
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions.back(), QStringLiteral("确定要删除 我的三层 副本 吗？"));

    // A paper that a grade uses is not deleted.
    QTableWidget* papers = feature().paperTable();
    papers->selectRow(rowOf(papers, QStringLiteral("K250")));
    const std::size_t before = m_messages.size();
    feature().button(QStringLiteral("deletePaper"))->click();
    ASSERT_TRUE(waitForMessage(before + 1));
    EXPECT_EQ(m_messages.back().severity, Severity::Error);
    // Only a fragment is compared, so the test doesn't depend on how the rest of the message is
    // worded.
    EXPECT_NE(m_messages.back().text.find("正被材质"), std::string::npos) << m_messages.back().text;
    EXPECT_GE(rowOf(papers, QStringLiteral("K250")), 0);
}

} // namespace
} // namespace welmora
