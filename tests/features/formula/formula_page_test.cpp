#include "core/units/decimal.h"
#include "features/formula/formula_bottom_bar.h"
#include "features/formula/formula_grade_section.h"
#include "features/formula/formula_input_column.h"
#include "features/formula/formula_page.h"
#include "features/formula/formula_preview_column.h"
#include "features/formula/formula_tab_bar.h"
#include "formula_test_support.h"
#include "storage/calc_record_store.h"
#include "storage/settings_keys.h"
#include "widgets/box_preview.h"
#include "widgets/focus_ring.h"
#include "widgets/number_field.h"
#include "widgets/preview_detail_table_widget.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"
#include "widgets/upload_section.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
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

// The customer typed on the form is the one the record is saved for, and the form shows the one the
// parameter window set.
TEST_F(FormulaPageTest, TheCustomerFieldIsTheRecordsCustomer)
{
    makePage();
    QLineEdit* customer = page->inputColumn()->customerField()->lineEdit();
    customer->setFocus();
    // As an input method commits a word: one key event that carries the text.
    QTest::sendKeyEvent(QTest::Press, customer, Qt::Key_unknown, QStringLiteral("王记食品"), Qt::NoModifier);
    EXPECT_EQ(page->workspace().userName(), "王记食品");
    QTest::keyClick(customer, Qt::Key_Return); // Enter presses "计算"
    const auto records = CalcRecordStore(database).list(10);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].customer, "王记食品");

    Json answer = page->workspace().parameterDialogValue().toJson();
    answer["userName"] = "华东电器";
    page->workspace().applyParameterAnswer(answer);
    EXPECT_EQ(customer->text(), QStringLiteral("华东电器"));
}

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
    // Alone: no detail table with sizes made of the rejected input, no upload button.
    FormulaPreviewColumn* right = page->previewColumn();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->messageLabel()->isVisible());
    EXPECT_FALSE(right->detailTable()->isVisible());
    EXPECT_FALSE(right->uploadSection()->isVisible());

    retype(Input::width, QStringLiteral("30"));
    EXPECT_FALSE(column->messageLabel()->isVisible());
    EXPECT_TRUE(page->previewColumn()->previewButton()->isEnabled());
    EXPECT_TRUE(preview->model().inputs().compact);
    EXPECT_TRUE(right->detailTable()->isVisible());
    EXPECT_TRUE(right->uploadSection()->isVisible());
}

TEST_F(FormulaPageTest, EveryMessageLeavesTheResultLinesEmpty)
{
    makePage();
    const struct
    {
        Input field;
        const char* typed;
        const char* message;
    } cases[] = {
        {Input::length, "6O", "请输入数字：长"},
        {Input::width, "70", "数据错误：长不能小于宽"},
        {Input::height, "0", "长、宽、高必须为正数"},
        {Input::quantity, "0", "数量必须大于 0"},
    };
    FormulaInputColumn* column = page->inputColumn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = edit(c.field)->text();
        retype(c.field, QString::fromUtf8(c.typed));
        ASSERT_TRUE(column->messageLabel()->isVisible());
        EXPECT_EQ(column->messageLabel()->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(column->resultLine(0)->text(), QStringLiteral("面积：— 平方米"));
        EXPECT_EQ(column->resultLine(1)->text(), QStringLiteral("总价：— 元"));
        EXPECT_EQ(column->resultLine(2)->text(), QStringLiteral("尺寸：—"));
        EXPECT_EQ(column->resultLine(3)->text(), QStringLiteral("体积：— 立方米"));
        EXPECT_FALSE(page->previewColumn()->previewButton()->isEnabled());
        retype(c.field, before);
        EXPECT_FALSE(column->messageLabel()->isVisible());
        EXPECT_NE(column->resultLine(1)->text(), QStringLiteral("总价：— 元"));
    }
}

TEST_F(FormulaPageTest, TwoPieceBoxSaysItsBlankIsOneOfTwo)
{
    makePage();
    ParameterFormValue halves;
    halves.length = "60";
    halves.width = "40";
    halves.height = "30";
    halves.ear = "4";
    halves.waste = "0.4";
    halves.continuousCrease = false;
    page->workspace().setParameters(halves, false);
    EXPECT_EQ(page->inputColumn()->resultLine(2)->text(),
              QStringLiteral("尺寸：单片 104.0 cm × 70.4 cm，每箱 2 片"));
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
}

// The names of the controls Tab visits from the first field on, `count` of them.
QStringList tabWalk(QWidget* start, int count)
{
    QStringList names;
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < count; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            names << "(none)";
            break;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(focused))
            names << (edit->parentWidget() ? edit->parentWidget()->findChild<QLabel*>()->text() : "?");
        else if (auto* button = qobject_cast<QAbstractButton*>(focused))
            names << button->text();
        else
            names << focused->metaObject()->className();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names;
}

TEST_F(FormulaPageTest, TabFollowsThePageAndEveryStopShowsItsFocus)
{
    FocusRing::install();
    makePage();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    const QStringList board = tabWalk(edit(Input::length), 18);
    // The 材质 picker beside the price, the strength block's toggle after the save box (its fields are
    // hidden while it is closed).
    EXPECT_EQ(board,
              (QStringList{"长（X）", "宽（Y）", "高（Z）", "数量（N）", "单价（P）",
                           "welmora::FormulaGradePicker", "材质（q）", "备注", "计算", "参数设置", "保存历史",
                           "抗压校核（堆码）", "预览", "放大", "缩小", "居中", "下载", "上传图片或文件"}))
        << board.join(" → ").toStdString();

    // "客户" comes first, before the sizes.
    EXPECT_EQ(tabWalk(page->inputColumn()->customerField()->lineEdit(), 2), (QStringList{"客户", "长（X）"}));

    // The carton tab: its own save box in the same place of the order.
    QTest::mouseClick(page->tabBar()->tabButton(1), Qt::LeftButton);
    const QStringList carton = tabWalk(edit(Input::note), 6);
    EXPECT_EQ(carton, (QStringList{"备注", "计算", "参数设置", "保存到历史记录", "抗压校核（堆码）", "预览"}))
        << carton.join(" → ").toStdString();

    // Reached by Tab, the red buttons, the save box, the strength toggle and "预览" carry the ring around
    // them.
    edit(Input::note)->setFocus(Qt::TabFocusReason);
    for (QWidget* control : {static_cast<QWidget*>(page->inputColumn()->calculateButton()),
                             static_cast<QWidget*>(page->inputColumn()->parametersButton()),
                             static_cast<QWidget*>(page->inputColumn()->cartonSaveBox()),
                             static_cast<QWidget*>(page->inputColumn()->gradeSection()->strengthToggle()),
                             static_cast<QWidget*>(page->previewColumn()->previewButton())}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control);
        ASSERT_EQ(FocusRing::instance()->target(), control);
        QWidget* ring = FocusRing::instance()->ringOf(page.get());
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isVisible());
        const QRect around(control->mapTo(page.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(ring->geometry().contains(around));
        EXPECT_FALSE(around.contains(ring->geometry())); // outside the control, where its own paint is not
        EXPECT_FALSE(ring->mask().isEmpty());
    }
    // A click ends keyboard navigation: no ring.
    QTest::mouseClick(page->inputColumn()->cartonSaveBox(), Qt::LeftButton);
    EXPECT_EQ(FocusRing::instance()->target(), nullptr);
    EXPECT_FALSE(FocusRing::instance()->ringOf(page.get())->isVisible());
}

TEST_F(FormulaPageTest, EnterInAnyFieldPressesCalculate)
{
    makePage();
    // The same inputs every time: saved again without the question's window.
    page->workspace().setRepeatConfirmation([] { return true; });
    QSignalSpy pressed(page->inputColumn(), &FormulaInputColumn::calculateClicked);
    for (int i = 0; i < kFormulaInputCount; ++i) {
        SCOPED_TRACE(i);
        QLineEdit* field = edit(static_cast<Input>(i));
        field->setFocus();
        QTest::keyClick(field, i % 2 ? Qt::Key_Enter : Qt::Key_Return);
        EXPECT_EQ(pressed.count(), i + 1);
    }
    // The presses calculated and saved, as a click on "计算" does.
    EXPECT_FALSE(CalcRecordStore(database).list(20).empty());
    EXPECT_EQ(page->toast()->currentText(), QStringLiteral("已保存到记录"));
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
    EXPECT_DOUBLE_EQ(uiScale(200), 0.78);
    EXPECT_DOUBLE_EQ(uiScale(420), 1.0);
    EXPECT_DOUBLE_EQ(uiScale(1280), 1.08);
}

// The page styles and fills itself at the width it is first shown at, with nothing styled before: at the
// design width (where the scale equals every part's initial one), below it and above it.
TEST_F(FormulaPageTest, StyledAndFilledAtTheFirstWidth)
{
    for (const int width : {420, 300, 1280}) {
        SCOPED_TRACE(width);
        makePage(width);
        const double s = uiScale(width);
        EXPECT_DOUBLE_EQ(page->scale(), s);
        EXPECT_EQ(page->tabBar()->height(), px(34 * s));
        EXPECT_EQ(page->tabBar()->tabButton(0)->height(), px(34 * s) - 2);
        EXPECT_FALSE(page->tabBar()->tabButton(0)->styleSheet().isEmpty());
        EXPECT_EQ(page->bottomBar()->height(), px(sizes::kBottomBarHeight * s));
        EXPECT_FALSE(page->bottomBar()->historyAction()->icon().isNull());
        FormulaInputColumn* column = page->inputColumn();
        EXPECT_EQ(column->styleLine()->font().pixelSize(), textPx(sizes::kBodyText, s));
        EXPECT_EQ(column->gradePicker()->minimumHeight(), px(36 * s));
        EXPECT_FALSE(column->calculateButton()->styleSheet().isEmpty());
        EXPECT_TRUE(column->styleLine()->text().contains(QStringLiteral("当前箱型：")));
        EXPECT_TRUE(column->field(Input::length)->isVisible());
    }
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

TEST_F(FormulaPageTest, PlainSheetShowsTheSheet)
{
    settings.setJson(settings_keys::kPaperLast,
                     Json::parse(R"({"boxType":"其他","length":"60","width":"40","height":"30"})"));
    makePage();
    EXPECT_EQ(page->workspace().style(), PaperBoxType::type6);
    ASSERT_FALSE(page->inputColumn()->messageLabel()->isVisible())
        << page->inputColumn()->messageLabel()->text().toStdString();
    EXPECT_TRUE(page->previewColumn()->previewButton()->isEnabled());
    EXPECT_FALSE(page->previewColumn()->emptyCard()->isVisible());
    ASSERT_NE(page->previewColumn()->currentPreview(), nullptr);
    EXPECT_TRUE(page->previewColumn()->detailTable()->isVisible());
    // No volume for a sheet: nothing is filled.
    EXPECT_EQ(page->inputColumn()->resultLine(3)->text(), QStringLiteral("体积：— 立方米"));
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
