#include "core/decimal.h"
#include "features/formula/formula_bottom_bar.h"
#include "features/formula/formula_input_column.h"
#include "features/formula/formula_page.h"
#include "features/formula/formula_preview_column.h"
#include "features/formula/formula_tab_bar.h"
#include "formula_test_support.h"
#include "storage/calc_record_store.h"
#include "storage/settings_keys.h"
#include "widgets/box_preview.h"
#include "widgets/number_field.h"
#include "widgets/toast.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace welmora::test {
namespace {

using Input = FormulaInput;

class FormulaPageTest : public WorkspaceFixture
{
protected:
    FormulaPage& makePage(int width = 420)
    {
        page = std::make_unique<FormulaPage>(settings, database, [this] { ++historyCalls; });
        page->workspace().setClock([] { return kFixedNow; });
        page->workspace().setRandomSource([] { return kFixedRandom; });
        page->resize(width, 900);
        page->show();
        return *page;
    }

    QLineEdit* edit(Input which) const { return page->inputColumn()->field(which)->lineEdit(); }

    void retype(Input which, const QString& text)
    {
        QLineEdit* e = edit(which);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }

    std::unique_ptr<FormulaPage> page;
    int historyCalls = 0;
};

TEST_F(FormulaPageTest, TypingAboveTheMaximumIsCutBack)
{
    makePage();
    const struct
    {
        Input field;
        const char* typed;
        const char* kept;
    } cases[] = {{Input::length, "3005", "300"}, {Input::width, "301", "30"},
                 {Input::height, "1000", "100"}, {Input::height, "200", "200"},
                 {Input::length, "12a", "12a"},  {Input::quantity, "5000", "5000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit(c.field)->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(page->workspace().input(c.field), c.kept);
    }
}

TEST_F(FormulaPageTest, LengthBelowWidthShowsTheMessageAndDisablesPreview)
{
    makePage();
    retype(Input::length, QStringLiteral("40"));
    retype(Input::width, QStringLiteral("60"));
    FormulaInputColumn* column = page->inputColumn();
    EXPECT_TRUE(column->messageLabel()->isVisible());
    EXPECT_EQ(column->messageLabel()->text(), QStringLiteral("数据错误：长不能小于宽"));
    EXPECT_FALSE(page->previewColumn()->previewButton()->isEnabled());
    EXPECT_TRUE(column->resultLine(0)->text().startsWith(QStringLiteral("面积：")));
    EXPECT_NE(column->resultLine(2)->text(), QStringLiteral("尺寸：0.0 cm × 0.0 cm"));
    BoxPreview* preview = page->previewColumn()->currentPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->model().inputs().compact); // the panel stands alone with its own message
    EXPECT_FALSE(preview->model().isValid());

    retype(Input::width, QStringLiteral("30"));
    EXPECT_FALSE(column->messageLabel()->isVisible());
    EXPECT_TRUE(page->previewColumn()->previewButton()->isEnabled());
    EXPECT_TRUE(preview->model().inputs().compact);
}

TEST_F(FormulaPageTest, LiveResultLinesAndFocusOrder)
{
    makePage();
    FormulaInputColumn* column = page->inputColumn();
    const BoxMetrics m = page->workspace().liveResult().metrics;
    EXPECT_EQ(column->resultLine(0)->text(),
              QStringLiteral("面积：%1 平方米").arg(QString::fromStdString(formatFixed(m.area, 2))));
    EXPECT_EQ(column->resultLine(1)->text(),
              QStringLiteral("总价：%1 元").arg(QString::fromStdString(formatFixed(m.total, 2))));
    EXPECT_EQ(column->resultLine(3)->text(),
              QStringLiteral("体积：%1 立方米").arg(QString::fromStdString(formatFixed(m.volume, 4))));
    EXPECT_EQ(column->resultLine(2)->text(), QStringLiteral("尺寸：204.0 cm × 70.4 cm"));
    EXPECT_EQ(column->creaseLabel()->text(), QStringLiteral("连做状态：连做(连续压线)"));
    EXPECT_TRUE(column->formulaLabel()->text().startsWith(QStringLiteral("公式：")));
    EXPECT_EQ(column->field(Input::length)->suffixLabel()->text(), QStringLiteral("CM"));
    EXPECT_EQ(column->field(Input::note)->lineEdit()->placeholderText(), QStringLiteral("可不填"));

    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    edit(Input::length)->setFocus();
    for (int i = 1; i < kFormulaInputCount; ++i) {
        QTest::keyClick(edit(static_cast<Input>(i - 1)), Qt::Key_Tab);
        EXPECT_TRUE(edit(static_cast<Input>(i))->hasFocus()) << i;
    }
}

TEST_F(FormulaPageTest, InchShowsItsSuffixAndTwoDecimals)
{
    settings.setJson(settings_keys::kGlobal, Json::parse(R"({"displayUnit":"inch"})"));
    makePage();
    FormulaInputColumn* column = page->inputColumn();
    EXPECT_EQ(column->field(Input::width)->suffixLabel()->text(), QStringLiteral("INCH"));
    EXPECT_EQ(column->resultLine(2)->text(), QStringLiteral("尺寸：80.31 inch × 27.72 inch"));
}

TEST_F(FormulaPageTest, WideAndNarrowLayouts)
{
    makePage();
    const struct
    {
        int width;
        bool wide;
    } cases[] = {{420, false}, {899, false}, {900, true}, {1280, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        page->resize(c.width, 900);
        QApplication::processEvents();
        EXPECT_EQ(page->isWide(), c.wide);
        const QRect left = page->inputColumn()->geometry();
        const QRect right = page->previewColumn()->geometry();
        if (c.wide) {
            EXPECT_GT(right.left(), left.right());
            EXPECT_EQ(right.top(), left.top());
            EXPECT_NEAR(left.width(), right.width(), 2);
        } else {
            EXPECT_GT(right.top(), left.bottom());
        }
    }
    EXPECT_DOUBLE_EQ(FormulaPage::scaleForWidth(200), 0.78);
    EXPECT_DOUBLE_EQ(FormulaPage::scaleForWidth(420), 1.0);
    EXPECT_DOUBLE_EQ(FormulaPage::scaleForWidth(1280), 1.08);
}

TEST_F(FormulaPageTest, CalculateSavesARecordAndToasts)
{
    makePage();
    QTest::mouseClick(page->inputColumn()->calculateButton(), Qt::LeftButton);
    EXPECT_EQ(page->toast()->currentText(), QStringLiteral("已保存到记录"));
    EXPECT_TRUE(page->toast()->isVisible());
    EXPECT_EQ(CalcRecordStore(database).list(10).size(), 1u);
    // The toast floats above the bottom bar.
    EXPECT_LT(page->toast()->geometry().bottom(), page->bottomBar()->geometry().top());

    retype(Input::length, QStringLiteral("40"));
    retype(Input::width, QStringLiteral("60"));
    QTest::mouseClick(page->inputColumn()->calculateButton(), Qt::LeftButton);
    EXPECT_EQ(page->toast()->queuedCount(), 1); // queued behind the first one
    EXPECT_EQ(CalcRecordStore(database).list(10).size(), 1u);
}

TEST_F(FormulaPageTest, TabsSaveSwitchAndHistoryAction)
{
    makePage();
    FormulaInputColumn* column = page->inputColumn();
    EXPECT_TRUE(column->boardSaveBox()->isVisible());
    EXPECT_FALSE(column->cartonSaveBox()->isVisible());
    QTest::mouseClick(page->tabBar()->tabButton(1), Qt::LeftButton);
    EXPECT_EQ(page->workspace().currentTab(), 1);
    EXPECT_TRUE(column->cartonSaveBox()->isVisible());
    column->cartonSaveBox()->click();
    EXPECT_FALSE(page->workspace().saveToRecord());
    EXPECT_FALSE(settings.getBool(settings_keys::kSaveToRecord, true));

    page->tabBar()->moreToolChosen(QStringLiteral("尺寸换算"));
    ASSERT_NE(page->morePage(), nullptr);
    EXPECT_TRUE(page->morePage()->isVisible());
    EXPECT_FALSE(column->isVisible());
    QTest::mouseClick(page->tabBar()->tabButton(0), Qt::LeftButton);
    EXPECT_TRUE(column->isVisible());
    EXPECT_FALSE(page->morePage()->isVisible());

    QTest::mouseClick(page->bottomBar()->historyAction(), Qt::LeftButton);
    QTest::mouseClick(page->bottomBar()->calculateAction(), Qt::LeftButton);
    EXPECT_EQ(historyCalls, 1);
}

TEST_F(FormulaPageTest, StyleWordStaysOnOneLine)
{
    makePage();
    QLabel* line = page->inputColumn()->styleLine();
    EXPECT_TRUE(line->text().contains(QStringLiteral("普通")));
    ParameterFormValue value = page->workspace().parameterDialogValue();
    std::string longWord;
    for (int i = 0; i < 30; ++i)
        longWord += "加长型";
    value.boxType = longWord;
    page->workspace().setParameters(value, false);
    EXPECT_TRUE(line->text().contains(QStringLiteral("…")));
    EXPECT_FALSE(line->text().contains(QString::fromStdString(longWord)));
}

TEST_F(FormulaPageTest, PlainSheetShowsTheEmptyCard)
{
    settings.setJson(settings_keys::kPaperLast, Json::parse(R"({"boxType":"其他"})"));
    makePage();
    EXPECT_EQ(page->workspace().style(), PaperBoxType::type6);
    EXPECT_FALSE(page->previewColumn()->previewButton()->isEnabled());
    EXPECT_TRUE(page->previewColumn()->emptyCard()->isVisible());
    EXPECT_EQ(page->previewColumn()->currentPreview(), nullptr);
}

TEST_F(FormulaPageTest, PreviewGetsNewInputsOnlyWhenTheBoxChanges)
{
    makePage();
    const int before = page->previewColumn()->previewUpdates();
    retype(Input::quantity, QStringLiteral("250"));
    retype(Input::note, QStringLiteral("urgent"));
    EXPECT_EQ(page->previewColumn()->previewUpdates(), before);
    retype(Input::height, QStringLiteral("35"));
    EXPECT_GT(page->previewColumn()->previewUpdates(), before);
}

} // namespace
} // namespace welmora::test
