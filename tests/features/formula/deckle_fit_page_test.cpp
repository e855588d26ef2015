// The corrugator width fit on the calculator: the fit line follows every keystroke, the ranked widths on
// demand, the plant's settings (a bad form says why and stores nothing), the price by the charged width
// and the record that keeps the fit it was quoted with.
#include "features/formula/deckle_fit_panel.h"
#include "features/formula/deckle_settings_dialog.h"
#include "features/formula/formula_input_column.h"
#include "features/formula/formula_page.h"
#include "formula_test_support.h"
#include "storage/calc_record_store.h"
#include "storage/settings_keys.h"
#include "widgets/number_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace welmora::test {
namespace {

class DeckleFitPageTest : public WorkspaceFixture
{
protected:
    FormulaPage& makePage()
    {
        page = std::make_unique<FormulaPage>(settings, database, [] {});
        page->workspace().setClock([] { return kFixedNow; });
        page->workspace().setRandomSource([] { return kFixedRandom; });
        page->resize(420, 900);
        page->show();
        return *page;
    }

    DeckleFitPanel* panel() const { return page->inputColumn()->deckleFitPanel(); }
    QString line() const { return panel()->fitLine()->text(); }
    QLineEdit* edit(FormulaInput which) const { return page->inputColumn()->field(which)->lineEdit(); }

    std::unique_ptr<FormulaPage> page;
};

TEST_F(DeckleFitPageTest, LineFollowsEveryKeystroke)
{
    makePage();
    // 60 × 40 × 30, 100 pieces: cut width 70.4, expanded 204.
    EXPECT_TRUE(panel()->isVisibleTo(page.get()));
    EXPECT_EQ(line(), QStringLiteral("门幅 220cm × 3开，修边 8.8cm（4.0%）"));

    QLineEdit* width = edit(FormulaInput::width);
    width->setFocus();
    width->selectAll();
    QTest::keyClick(width, Qt::Key_Backspace);
    EXPECT_FALSE(panel()->isVisibleTo(page.get())); // no width: no blank to fit
    const struct
    {
        Qt::Key key;
        const char* line;
    } keys[] = {
        // 4 + 30 + 0.4 = 34.4 across: 210 × 6 and 140 × 4 both charge 35 cm a blank, 210 runs shorter.
        {Qt::Key_4, "门幅 210cm × 6开，修边 3.6cm（1.7%）"},
        // 75.4 across: 230 × 3 leaves 3.8 cm.
        {Qt::Key_5, "门幅 230cm × 3开，修边 3.8cm（1.7%）"},
    };
    for (const auto& k : keys) {
        QTest::keyClick(width, k.key);
        EXPECT_TRUE(panel()->isVisibleTo(page.get()));
        EXPECT_EQ(line(), QString::fromUtf8(k.line));
    }

    // Wider than the widest width minus the trim: said in the line, the rest of the page unchanged.
    page->workspace().setInput(FormulaInput::length, "300");
    page->workspace().setInput(FormulaInput::width, "230");
    EXPECT_EQ(line(), QStringLiteral("裁切宽超过最大门幅"));
    EXPECT_FALSE(panel()->tableButton()->isEnabled());
    // (300 + 230) × 2 + 4 = 1064 along, 260.4 across, 100 pieces.
    EXPECT_EQ(page->inputColumn()->resultLine(0)->text(), QStringLiteral("面积：2770.66 平方米"));
}

TEST_F(DeckleFitPageTest, RankedWidthsOnDemand)
{
    makePage();
    EXPECT_FALSE(panel()->tableShown());
    QTest::mouseClick(panel()->tableButton(), Qt::LeftButton);
    ASSERT_TRUE(panel()->tableShown());
    EXPECT_EQ(panel()->tableCaption()->text(), QStringLiteral("净面积 1.4362 ㎡/片 × 100 片"));
    const QStringList titles = {"门幅×开数", "修边", "计价面积/片", "走纸长度", "修边多付"};
    const QStringList first = {"220cm×3开", "8.8cm 4.0%", "1.4960 ㎡", "69.4 m", "5.98 元"};
    const QStringList second = {"150cm×2开", "9.2cm 6.1%", "1.5300 ㎡", "102.0 m", "9.38 元"};
    for (int c = 0; c < DeckleFitPanel::kTableColumns; ++c) {
        EXPECT_EQ(panel()->tableText(0, c), titles[c]);
        EXPECT_EQ(panel()->tableText(1, c), first[c]);
        EXPECT_EQ(panel()->tableText(2, c), second[c]);
    }
    EXPECT_EQ(panel()->tableText(4, 0), QStringLiteral("240cm×3开"));
    EXPECT_EQ(panel()->tableText(4, 1), QStringLiteral("28.8cm 12.0%"));
    // The table follows the inputs while it is open: 1000 pieces run 334 lengths, the trim costs ten times.
    QLineEdit* quantity = edit(FormulaInput::quantity);
    quantity->setFocus();
    quantity->end(false);
    QTest::keyClick(quantity, Qt::Key_0);
    EXPECT_EQ(panel()->tableText(1, 3), QStringLiteral("681.4 m"));
    EXPECT_EQ(panel()->tableText(1, 4), QStringLiteral("59.84 元"));
    EXPECT_EQ(panel()->tableCaption()->text(), QStringLiteral("净面积 1.4362 ㎡/片 × 1000 片"));
    // The table fits the narrow page: the page is not pushed wider than its window.
    QApplication::processEvents();
    EXPECT_LE(page->inputColumn()->width(), page->width());
    QTest::mouseClick(panel()->tableButton(), Qt::LeftButton);
    EXPECT_FALSE(panel()->tableShown());
}

TEST_F(DeckleFitPageTest, SettingsFormAndPriceByChargedWidth)
{
    makePage();
    QTest::mouseClick(panel()->settingsButton(), Qt::LeftButton);
    DeckleSettingsDialog* dialog = page->openDeckleSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->decklesField()->text(),
              QStringLiteral("1400,1500,1600,1700,1800,1900,2000,2100,2200,2300,2400,2500"));
    EXPECT_EQ(dialog->minTrimField()->text(), QStringLiteral("20"));
    EXPECT_EQ(dialog->maxOutsField()->text(), QStringLiteral("8"));
    EXPECT_TRUE(dialog->netAreaButton()->isChecked());

    // A bad form: its message, the dialog stays, nothing stored or changed.
    const struct
    {
        const char* deckles;
        const char* maxOuts;
        const char* message;
    } bad[] = {{"", "8", "请填写门幅（毫米），多个门幅用逗号分隔"},
               {"1400,abc", "8", "门幅不是数字：abc"},
               {"1400", "0", "最多开数必须是 1 到 50 的整数"}};
    for (const auto& b : bad) {
        dialog->decklesField()->setText(QString::fromUtf8(b.deckles));
        dialog->maxOutsField()->setText(QString::fromUtf8(b.maxOuts));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->messageLabel()->text(), QString::fromUtf8(b.message));
        EXPECT_FALSE(settings.getJson(settings_keys::kDeckleFit));
        EXPECT_EQ(line(), QStringLiteral("门幅 220cm × 3开，修边 8.8cm（4.0%）"));
    }

    // The plant's own widths, priced by the charged width.
    dialog->decklesField()->setText(QStringLiteral("1600，1400"));
    dialog->maxOutsField()->setText(QStringLiteral("8"));
    QTest::mouseClick(dialog->deckleButton(), Qt::LeftButton);
    const QPointer<DeckleSettingsDialog> closing = dialog;
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&closing] { return closing.isNull(); }, 5000));
    const Json stored = settings.getJson(settings_keys::kDeckleFit).value_or(Json());
    EXPECT_EQ(stored["decklesMm"], Json::parse("[1400,1600]"));
    EXPECT_EQ(stored["priceMode"], "按门幅计价");
    EXPECT_EQ(line(), QStringLiteral("门幅 160cm × 2开，修边 19.2cm（12.0%），按门幅计价"));
    FormulaInputColumn* column = page->inputColumn();
    // 80 cm charged × 204 cm ÷ 10000 × 100 = 163.2 m², at 1 元/m²: the area priced, and named so.
    EXPECT_EQ(column->resultLine(0)->text(), QStringLiteral("计价面积：163.20 平方米"));
    EXPECT_EQ(column->resultLine(1)->text(), QStringLiteral("总价：163.20 元"));
    EXPECT_EQ(column->formulaLabel()->text(),
              QStringLiteral("公式：门幅 160 ÷ 2开 × 展开 204 ÷ 10000 × 数量（按门幅计价）"));

    // "计算" keeps what was quoted.
    QTest::mouseClick(column->calculateButton(), Qt::LeftButton);
    const auto records = CalcRecordStore(database).list(10);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(records[0].area, 163.2);
    const Json payload = Json::parse(records[0].payloadJson.value_or("{}"));
    EXPECT_EQ(payload["deckleFit"]["deckleMm"], 1600);
    EXPECT_EQ(payload["deckleFit"]["outs"], 2);
    EXPECT_EQ(payload["deckleFit"]["priceMode"], "按门幅计价");

    // The next start reads the settings back.
    page.reset();
    EXPECT_EQ(loaded().deckleSettings().decklesMm, (std::vector<int>{1400, 1600}));
    EXPECT_EQ(workspace->deckleSettings().chargeMode, DeckleChargeMode::deckle);
}

} // namespace
} // namespace welmora::test
