#include "features/formula/crease_switch.h"
#include "features/formula/labeled_input.h"
#include "features/formula/labeled_selector.h"
#include "features/formula/parameter_form_content.h"
#include "features/formula/parameter_window.h"
#include "formula_test_support.h"
#include "platform/process_window_facility.h"
#include "services/modal_window_service.h"
#include "storage/settings_keys.h"
#include "support/child_channel_fixture.h"
#include "widgets/elided_label.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <csignal>

namespace welmora::test {
namespace {

using Field = ParameterFormContent::Field;

ParameterFormValue sampleValue()
{
    ParameterFormValue v = defaultParameterValue(0);
    v.ear = "4.0";
    v.waste = "0.4";
    v.length = "60";
    v.spareParam = "2";
    v.userName = "王";
    return v;
}

TEST(ParameterFormTest, StartsFromTheValueWithItsDefaults)
{
    ParameterFormValue v;
    v.boxType = "有底无盖"; // a word of an older release, not among the options
    v.ear = "8";
    v.waste = "4";
    ParameterFormContent form(v, {}, {});
    EXPECT_EQ(form.text(Field::totalLengthLimit), QStringLiteral("150"));
    EXPECT_EQ(form.text(Field::totalWidthLimit), QStringLiteral("150"));
    EXPECT_EQ(form.text(Field::jointType), QStringLiteral("0"));
    EXPECT_EQ(form.text(Field::spareParam), QStringLiteral("0"));
    EXPECT_EQ(form.text(Field::userName), QString());
    EXPECT_TRUE(form.continuousCrease()); // the legacy 8/4 allowances without a crease choice
    EXPECT_EQ(form.boxTypeSelector()->shownText(), QStringLiteral("普通"));
    EXPECT_EQ(form.currentValue().boxType, "有底无盖"); // sent back unchanged unless picked
    form.onBoxTypePicked(QStringLiteral("天地盖"));
    EXPECT_EQ(form.currentValue().boxType, "天地盖");
    EXPECT_EQ(form.input(Field::userName)->lineEdit()->placeholderText(), QStringLiteral("下单时用到"));
}

// Each field's name stands in its own place left of its field, at any window width.
TEST(ParameterFormTest, NamesStandLeftOfTheirFields)
{
    for (const int width : {420, 900, 1280}) {
        ParameterFormContent form(sampleValue(), {}, {});
        form.resize(width, 820);
        form.show();
        QApplication::processEvents();
        for (const Field field : {Field::totalLengthLimit, Field::totalWidthLimit, Field::ear, Field::waste,
                                  Field::userName, Field::spareParam}) {
            LabeledInput* input = form.input(field);
            const auto* name = input->findChild<ElidedLabel*>();
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->width(), 110) << width;
            EXPECT_LT(name->geometry().right(), input->lineEdit()->geometry().left())
                << width << " " << name->fullText().toStdString();
            EXPECT_EQ(name->text(), name->fullText()) << "the name is shown whole";
        }
    }
}

// The spare allowance is a length and converts with the unit like the ear and the edge; the joint
// type is a choice and stays. Switching back gives the typed texts again.
TEST(ParameterFormTest, UnitChangeConvertsLengthsAndSpareButNotCustomerOrJoint)
{
    ParameterFormContent form(sampleValue(), {}, {});
    const struct
    {
        const char* unit;
        const char* ear;
        const char* limit;
        const char* length;
        const char* spare;
    } steps[] = {{"m", "0.040", "2.500", "0.600", "0.020"},
                 {"m", "0.040", "2.500", "0.600", "0.020"},
                 {"inch", "1.57", "98.43", "23.62", "0.79"},
                 {"厘米", "4.0", "250", "60", "2"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.unit);
        form.onDisplayUnitChanged(QString::fromUtf8(step.unit));
        EXPECT_EQ(form.text(Field::ear), QString::fromUtf8(step.ear));
        EXPECT_EQ(form.text(Field::totalLengthLimit), QString::fromUtf8(step.limit));
        EXPECT_EQ(form.text(Field::length), QString::fromUtf8(step.length));
        EXPECT_EQ(form.text(Field::spareParam), QString::fromUtf8(step.spare));
        EXPECT_EQ(form.text(Field::jointType), QStringLiteral("0"));
        EXPECT_EQ(form.text(Field::userName), QStringLiteral("王"));
        EXPECT_EQ(form.input(Field::ear)->unitLabel()->text(),
                  QString::fromStdString(std::string(unitName(form.displayUnit()))));
        EXPECT_EQ(form.input(Field::spareParam)->unitLabel()->text(),
                  QString::fromStdString(std::string(unitName(form.displayUnit()))));
    }
}

// cm → m → inch → cm leaves every length as typed, with whatever decimals it was typed; a length typed
// on the way is the one that converts from then on.
TEST(ParameterFormTest, UnitRoundTripsGiveTheTypedLengthsBack)
{
    ParameterFormValue v = defaultParameterValue(1);
    v.ear = "8";
    v.waste = "4";
    v.spareParam = "1.25";
    v.totalWidthLimit = "0.71";
    ParameterFormContent form(v, {}, {});
    for (const char* unit : {"m", "inch", "cm", "inch", "m", "cm"})
        form.onDisplayUnitChanged(QString::fromUtf8(unit));
    const ParameterFormValue back = form.currentValue();
    EXPECT_EQ(back.ear, "8");
    EXPECT_EQ(back.waste, "4");
    EXPECT_EQ(back.spareParam, "1.25");
    EXPECT_EQ(back.totalWidthLimit, "0.71");
    EXPECT_EQ(back.jointType, "0");

    form.onDisplayUnitChanged(QStringLiteral("inch"));
    EXPECT_EQ(form.text(Field::spareParam), QStringLiteral("0.492"));
    form.setText(Field::ear, QStringLiteral("3"));
    form.onDisplayUnitChanged(QStringLiteral("cm"));
    EXPECT_EQ(form.text(Field::ear), QStringLiteral("7.62"));
    form.onDisplayUnitChanged(QStringLiteral("inch"));
    EXPECT_EQ(form.text(Field::ear), QStringLiteral("3"));
}

TEST(ParameterFormTest, TextThatDoesNotParseStaysThroughUnitChange)
{
    ParameterFormContent form(sampleValue(), {}, {});
    form.setText(Field::waste, QStringLiteral("abc"));
    form.onDisplayUnitChanged(QStringLiteral("m"));
    EXPECT_EQ(form.text(Field::waste), QStringLiteral("abc")); // a text that does not parse stays
}

TEST(ParameterFormTest, SwitchTogglesAndAnimates)
{
    ParameterFormValue v = sampleValue();
    v.continuousCrease = false;
    ParameterFormContent form(v, {}, {});
    CreaseSwitch* sw = form.creaseSwitch();
    EXPECT_EQ(sw->size(), QSize(140, 46));
    QTest::mouseClick(sw, Qt::LeftButton);
    EXPECT_TRUE(form.continuousCrease());
    EXPECT_LT(sw->knobPosition(), 1.0); // still sliding
    QTest::qWait(CreaseSwitch::kAnimationMs + 80);
    EXPECT_DOUBLE_EQ(sw->knobPosition(), 1.0);
    EXPECT_EQ(form.currentValue().continuousCrease, true);
}

TEST(ParameterFormTest, TabFollowsTheLayoutEnterConfirmsEscCancels)
{
    int confirmed = 0;
    int cancelled = 0;
    ParameterFormValue answered;
    ParameterFormContent form(
        sampleValue(),
        [&](const ParameterFormValue& v) {
            ++confirmed;
            answered = v;
        },
        [&] { ++cancelled; });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Left to right, row by row, as the form is laid out; then the two buttons, and round again.
    const QList<QWidget*> expected{form.input(Field::totalLengthLimit)->lineEdit(),
                                   form.input(Field::userName)->lineEdit(),
                                   form.input(Field::totalWidthLimit)->lineEdit(),
                                   form.unitSelector()->box(),
                                   form.creaseSwitch(),
                                   form.boxTypeSelector()->box(),
                                   form.input(Field::ear)->lineEdit(),
                                   form.input(Field::spareParam)->lineEdit(),
                                   form.input(Field::waste)->lineEdit(),
                                   form.cancelButton(),
                                   form.confirmButton(),
                                   form.input(Field::totalLengthLimit)->lineEdit()};
    expected.front()->setFocus(Qt::TabFocusReason);
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "stop " << i;
    }

    // Enter in a field, on a selector or on the switch is "确定"; the switch keeps its state.
    const bool crease = form.continuousCrease();
    form.input(Field::userName)->setText(QStringLiteral("赵"));
    for (QWidget* at :
         {static_cast<QWidget*>(form.input(Field::userName)->lineEdit()),
          static_cast<QWidget*>(form.unitSelector()->box()), static_cast<QWidget*>(form.creaseSwitch())}) {
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Return);
    }
    EXPECT_EQ(confirmed, 3);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(form.continuousCrease(), crease);
    EXPECT_EQ(answered.userName, "赵");

    // Enter on a focused button presses that button; Esc anywhere is "取消".
    form.cancelButton()->setFocus();
    QTest::keyClick(form.cancelButton(), Qt::Key_Enter);
    EXPECT_EQ(cancelled, 1);
    form.input(Field::waste)->lineEdit()->setFocus();
    QTest::keyClick(form.input(Field::waste)->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(confirmed, 3);
}

// The window's answers travel over the real channel to a facility in this process.
using ParameterWindowChannelTest = support::ChildChannelFixture<WorkspaceFixture>;

TEST_F(ParameterWindowChannelTest, SetUpAsTheSpecifiedTopWindow)
{
    ParameterWindow window(QStringLiteral("window-9"), sampleValue());
    window.setupWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(760, 500));
    EXPECT_EQ(window.minimumSize(), QSize(580, 500));
    EXPECT_EQ(window.maximumSize(), QSize(1100, 900));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("参数设置"));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.form()->cancelButton()->size(), QSize(90, 44));
    EXPECT_GT(window.form()->confirmButton()->x(), window.form()->cancelButton()->x());
}

TEST_F(ParameterWindowChannelTest, ConfirmAfterUnitChangeConvertsThePage)
{
    settings.setJson(settings_keys::kDraftCarton,
                     Json::parse(R"({"length":"100","width":"80","height":"50"})"));
    FormulaWorkspace& ws = loaded();
    ParameterWindow window(QStringLiteral("window-3"),
                           *ParameterFormValue::fromJson(ws.parameterDialogValue().toJson()));
    window.setupWindow();
    window.form()->onDisplayUnitChanged(QStringLiteral("m"));
    window.form()->input(Field::userName)->setText(QStringLiteral(" 赵 "));
    QTest::mouseClick(window.form()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForMessages());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "result");
    EXPECT_EQ(messages[0].second.value("windowId", ""), "window-3");
    EXPECT_FALSE(window.isVisible());

    ws.applyParameterAnswer(messages[0].second.at("payload"));
    EXPECT_EQ(unitName(ws.displayUnit()), "m");
    EXPECT_EQ(ws.input(FormulaInput::length), "0.600");
    EXPECT_EQ(ws.userName(), "赵");
    EXPECT_DOUBLE_EQ(ws.ear(), 0.04);
    EXPECT_EQ(ws.drafts().at(1).length, "1.000");
    EXPECT_EQ(stored(settings_keys::kGlobal).value("displayUnit", ""), "m");
}

TEST_F(ParameterWindowChannelTest, CancelAndWindowCloseReportClosedOnce)
{
    const struct
    {
        const char* name;
        bool viaButton;
    } cases[] = {{"取消", true}, {"window close", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        ParameterWindow window(QStringLiteral("window-5"), sampleValue());
        window.setupWindow();
        if (c.viaButton)
            QTest::mouseClick(window.form()->cancelButton(), Qt::LeftButton);
        else
            window.close();
        window.close(); // a second request is ignored
        ASSERT_TRUE(waitForMessages());
        QTest::qWait(100);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, "closed");
        EXPECT_EQ(messages[0].second.value("windowId", ""), "window-5");
    }
}

// The real host program as the child window, driven by its test actions: the answer converts the page;
// "取消" and closing the window leave it as it was. Either way the calculator is unblocked.
TEST_F(WorkspaceFixture, RealChildWindowAnswersThePage)
{
    ProcessWindowFacility hostFacility(QStringLiteral(WELMORA_HOST_PATH));
    ModalWindowService service(&hostFacility);
    ModalWindowService::setInstance(&service);
    service.ensureHandlerRegistered();
    service.attachWindowLifecycleWatcher();
    FormulaWorkspace& ws = loaded();

    const struct
    {
        const char* actions;
        const char* unit;
        const char* length;
    } cases[] = {{"cancel", "cm", "60"}, {"close", "cm", "60"}, {"unit=m;customer=赵;confirm", "m", "0.600"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actions);
        qputenv(ParameterWindow::kTestActionsVariable, QByteArray(c.actions));
        ws.openParameterDialog();
        EXPECT_TRUE(service.mainBlocked());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 15000)); // unblocked
        EXPECT_EQ(service.pendingCount(), 0);
        EXPECT_EQ(unitName(ws.displayUnit()), c.unit);
        EXPECT_EQ(ws.input(FormulaInput::length), c.length);
    }
    EXPECT_EQ(ws.userName(), "赵");
    EXPECT_EQ(stored(settings_keys::kGlobal).value("displayUnit", ""), "m");
    EXPECT_TRUE(toasts.empty());
    qunsetenv(ParameterWindow::kTestActionsVariable);
    ModalWindowService::setInstance(nullptr);
}

// The same through the spare: the real host program started ahead, handed the window, answers it; a
// killed spare leaves the open to a new process, which answers as well. The spare ends with the facility.
TEST_F(WorkspaceFixture, RealSpareChildWindowAnswersThePageAndAKilledSpareFallsBack)
{
    ProcessWindowFacility hostFacility(QStringLiteral(WELMORA_HOST_PATH));
    ModalWindowService service(&hostFacility);
    ModalWindowService::setInstance(&service);
    service.ensureHandlerRegistered();
    service.attachWindowLifecycleWatcher();
    FormulaWorkspace& ws = loaded();
    const auto ended = [](qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0; };

    // A spare reads its environment when it starts, long before it is handed a window.
    qputenv(ParameterWindow::kTestActionsVariable, QByteArray("unit=m;customer=赵;confirm"));
    hostFacility.startSpare();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hostFacility.spareReady(); }, 30000));
    EXPECT_EQ(hostFacility.windowIds()->size(), 0);
    ws.openParameterDialog();
    EXPECT_EQ(hostFacility.handOvers(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 15000));
    EXPECT_EQ(unitName(ws.displayUnit()), "m");
    EXPECT_EQ(ws.userName(), "赵");

    qputenv(ParameterWindow::kTestActionsVariable, QByteArray("unit=cm;confirm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hostFacility.spareReady(); }, 30000)); // the next spare
    const qint64 killed = hostFacility.spareProcessId();
    ::kill(static_cast<pid_t>(killed), SIGKILL);
    ws.openParameterDialog();
    EXPECT_EQ(hostFacility.handOvers(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 15000));
    EXPECT_EQ(unitName(ws.displayUnit()), "cm");
    EXPECT_EQ(service.pendingCount(), 0);
    EXPECT_TRUE(toasts.empty());

    // A new spare follows the fallback; closing ends it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hostFacility.spareReady(); }, 30000));
    const qint64 last = hostFacility.spareProcessId();
    EXPECT_NE(last, killed);
    hostFacility.closeAllWindows();
    EXPECT_TRUE(ended(last));
    qunsetenv(ParameterWindow::kTestActionsVariable);
    ModalWindowService::setInstance(nullptr);
}

} // namespace
} // namespace welmora::test
