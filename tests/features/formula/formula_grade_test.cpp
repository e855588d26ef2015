// The calculator's 材质 picker and strength block through the workspace, on a real database file with
// the starter library: picking fills the price and the 材质 field, typing over the price keeps the
// grade, and "计算" stores the grade, the weight and the strength with the record.
#include "core/records/record_grade.h"
#include "core/units/decimal.h"
#include "features/formula/formula_grade_section.h"
#include "features/formula/formula_input_column.h"
#include "features/formula/formula_page.h"
#include "features/formula/formula_tab_bar.h"
#include "features/tools/grade_library_feature.h"
#include "features/tools/more_page.h"
#include "formula_test_support.h"
#include "storage/calc_record_store.h"
#include "storage/grade_library_store.h"
#include "widgets/number_field.h"
#include "widgets/ui_style.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace welmora::test {
namespace {

using Input = FormulaInput;

class FormulaGradeTest : public WorkspaceFixture
{
};

TEST_F(FormulaGradeTest, PickingAGradeFillsThePriceAndTheRecordKeepsIt)
{
    FormulaWorkspace& ws = loaded();
    ws.setRandomSource([n = 0u]() mutable { return ++n; });
    ws.reloadGradeLibrary();
    ASSERT_EQ(ws.grade().library().size(), GradeLibraryStore(database).grades().size());

    int changes = 0;
    QObject::connect(&ws, &FormulaWorkspace::changed, &ws, [&] { ++changes; });
    ws.pickGrade("K=A 三层C");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ws.input(Input::unitPrice), "4.0946");
    EXPECT_EQ(ws.input(Input::material), "K=A 三层C");
    ASSERT_TRUE(ws.grade().picked());

    // The user types over the price; the grade stays picked and the calculation takes the typed price.
    ws.setInput(Input::unitPrice, "4.2");
    EXPECT_TRUE(ws.grade().picked());
    EXPECT_EQ(ws.liveResult().unitPrice, 4.2);
    ws.setStrengthTexts({"10", "2.5", "45", "", "5000", "4"});

    ws.onCalculatePressed();
    const auto records = CalcRecordStore(database).list(10);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].unitPrice, 4.2);
    EXPECT_EQ(records[0].material, "K=A 三层C");
    const GradeQuote kept = recordGradeQuote(records[0]);
    ASSERT_TRUE(kept.grade && kept.figures && kept.boxWeightKg);
    EXPECT_EQ(kept.grade->name, "K=A 三层C");
    EXPECT_EQ(formatFixed(*kept.figures->boardPricePerM2, 4), "4.0946");
    // The 60 × 40 × 30 blank is 204 × 70.4 cm: 1.43616 m² of 628 g/m².
    EXPECT_EQ(formatFixed(*kept.boxWeightKg, 4), "0.9019");
    EXPECT_EQ(formatFixed(*kept.orderWeightKg, 2), "90.19");
    ASSERT_TRUE(kept.bctN && kept.requiredN && kept.safetyFactor);
    EXPECT_EQ(formatFixed(*kept.bctN, 2), "2625.14");
    EXPECT_EQ(formatFixed(*kept.requiredN, 1), "1185.8");
    // BCT over the 718.67 N on the bottom box.
    EXPECT_EQ(formatFixed(*kept.safetyFactor, 2), "3.65");

    // "不选材质": the next record has no grade; the strength block still counts.
    ws.pickGrade("");
    EXPECT_FALSE(ws.grade().picked());
    EXPECT_EQ(ws.input(Input::unitPrice), "4.2");
    ws.setStrengthTexts({});
    ws.onCalculatePressed();
    const auto again = CalcRecordStore(database).list(10);
    ASSERT_EQ(again.size(), 2u);
    for (const auto& record : again) {
        if (record.id != records[0].id) {
            EXPECT_FALSE(recordGradeQuote(record).hasGrade());
            EXPECT_FALSE(recordGradeQuote(record).hasStrength());
        }
    }
}

class FormulaGradePageTest : public WorkspaceFixture
{
protected:
    FormulaPage& makePage(int width = 420)
    {
        page = std::make_unique<FormulaPage>(settings, database, [] {});
        page->workspace().setClock([] { return kFixedNow; });
        page->workspace().setRandomSource([] { return kFixedRandom; });
        page->resize(width, 1400);
        page->show();
        return *page;
    }
    FormulaInputColumn* column() const { return page->inputColumn(); }
    FormulaGradeSection* section() const { return column()->gradeSection(); }
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void typeStrength(FormulaGradeSection::StrengthField which, const QString& text)
    {
        type(section()->field(which)->lineEdit(), text);
    }

    std::unique_ptr<FormulaPage> page;
};

TEST_F(FormulaGradePageTest, PickerFillsThePriceAndTheResultsShowTheWeight)
{
    makePage();
    FormulaGradePicker* picker = column()->gradePicker();
    ASSERT_EQ(picker->count(), 1 + static_cast<int>(GradeLibraryStore(database).grades().size()));
    EXPECT_EQ(picker->itemText(0), QStringLiteral("不选材质"));
    EXPECT_FALSE(section()->weightLine()->isVisible());
    EXPECT_FALSE(section()->strengthOpen());

    const int index = picker->findText(QStringLiteral("K=A 三层C"));
    ASSERT_GT(index, 0);
    picker->setCurrentIndex(index);
    emit picker->activated(index);
    EXPECT_EQ(column()->field(FormulaInput::unitPrice)->text(), QStringLiteral("4.0946"));
    EXPECT_EQ(column()->field(FormulaInput::material)->text(), QStringLiteral("K=A 三层C"));
    EXPECT_TRUE(section()->weightLine()->isVisible());
    EXPECT_EQ(section()->weightLine()->text(), QStringLiteral("单箱重量：0.902 kg　订单重量：90.19 kg"));
    // Typing over the price keeps the grade and its weight.
    type(column()->field(FormulaInput::unitPrice)->lineEdit(), QStringLiteral("4.5"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("K=A 三层C"));
    EXPECT_EQ(column()->resultLine(1)->text(), QStringLiteral("总价：646.27 元"));
    // A paper price changed in the library reaches the list the next time it opens; the grade picked
    // keeps the figures it was picked with until it is picked again.
    GradeLibraryStore library(database);
    for (const LibraryPaper& paper : library.papers()) {
        if (paper.paper.name == "K250")
            library.updatePaper(paper.id, {"K250", 250, 6500, std::nullopt});
    }
    emit picker->aboutToOpen();
    emit picker->activated(picker->findText(QStringLiteral("K=A 三层C")));
    EXPECT_EQ(column()->field(FormulaInput::unitPrice)->text(), QStringLiteral("4.5946"));
}

TEST_F(FormulaGradePageTest, StrengthBlockShowsTheSafetyFactorInItsColour)
{
    makePage(1280);
    // The library gets ring crush on every paper of one grade, so the cheapest grade can be judged.
    GradeLibraryStore library(database);
    for (const LibraryPaper& paper : library.papers()) {
        Paper p = paper.paper;
        p.ringCrushN = p.grammage * 1.6;
        library.updatePaper(paper.id, p);
    }
    emit column()->gradePicker()->aboutToOpen();
    QTest::mouseClick(section()->strengthToggle(), Qt::LeftButton);
    ASSERT_TRUE(section()->strengthOpen());
    ASSERT_TRUE(section()->field(FormulaGradeSection::kGrossKg)->isVisible());

    // A measured board of 5000 N/m and 4 mm: BCT 2625.14 N; 10 kg, 2.5 m, 45 days: 718.67 N on the bottom
    // box, K 1.65, P 1185.8 N; the factor is BCT over the load.
    typeStrength(FormulaGradeSection::kEct, QStringLiteral("5000"));
    typeStrength(FormulaGradeSection::kCaliper, QStringLiteral("4"));
    typeStrength(FormulaGradeSection::kGrossKg, QStringLiteral("10"));
    typeStrength(FormulaGradeSection::kStackHeight, QStringLiteral("2.5"));
    typeStrength(FormulaGradeSection::kStorageDays, QStringLiteral("45"));
    EXPECT_EQ(section()->bctLine()->text(), QStringLiteral("抗压强度 BCT：2625 N"));
    EXPECT_EQ(section()->requirementLine()->text(), QStringLiteral("堆码要求 P：1186 N（K=1.65）"));
    EXPECT_EQ(section()->safetyLine()->text(), QStringLiteral("安全系数：3.65"));
    const auto styled = [&](const QColor& colour) {
        return section()->safetyLine()->styleSheet().contains(css(colour));
    };
    EXPECT_TRUE(styled(palette::kSuccessGreen)) << section()->safetyLine()->styleSheet().toStdString();
    EXPECT_TRUE(section()->cheapestLine()->text().startsWith(QStringLiteral("满足要求的最便宜材质：")))
        << section()->cheapestLine()->text().toStdString();
    EXPECT_FALSE(section()->cheapestLine()->text().contains(QStringLiteral("无法判断")));

    // 30 kg: 2156 N on the bottom box, factor 1.22, above 1 but short of K: amber. 40 kg: 0.91: red.
    typeStrength(FormulaGradeSection::kGrossKg, QStringLiteral("30"));
    EXPECT_EQ(section()->safetyLine()->text(), QStringLiteral("安全系数：1.22"));
    EXPECT_TRUE(styled(palette::kCaution));
    typeStrength(FormulaGradeSection::kGrossKg, QStringLiteral("40"));
    EXPECT_EQ(section()->safetyLine()->text(), QStringLiteral("安全系数：0.91"));
    EXPECT_TRUE(styled(palette::kAlertRed));

    // K set directly wins over the days; a bad field says so and is left out.
    typeStrength(FormulaGradeSection::kK, QStringLiteral("3"));
    EXPECT_TRUE(section()->requirementLine()->text().endsWith(QStringLiteral("（K=3）")));
    typeStrength(FormulaGradeSection::kStackHeight, QStringLiteral("0.2"));
    EXPECT_TRUE(section()->messageLine()->isVisible());
    EXPECT_EQ(section()->messageLine()->text(), QStringLiteral("堆码高度应高于一个箱子的高度"));
    EXPECT_EQ(section()->safetyLine()->text(), QStringLiteral("安全系数：—"));
}

TEST_F(FormulaGradePageTest, TheLibraryOpensFromMoreFeatures)
{
    makePage();
    EXPECT_TRUE(FormulaTabBar::moreTools().contains(QStringLiteral("材质库")));
    emit page->tabBar()->moreToolChosen(QStringLiteral("材质库"));
    auto* library = page->findChild<GradeLibraryFeature*>();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->gradeTable()->rowCount() > 0; }, 10000));
    // Its messages reach the page's message bar.
    library->button(QStringLiteral("savePaper"))->click();
    EXPECT_EQ(page->toast()->currentText(), QStringLiteral("纸张名称不能为空"));
}

} // namespace
} // namespace welmora::test
