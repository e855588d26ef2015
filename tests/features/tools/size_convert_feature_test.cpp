/*
 * Types into a length converter key by key and compares the texts its metre, centimetre and inch
 * fields show afterwards. The helpers act on the line edit inside a field, so a conversion starts
 * from key events as it does for a user. Each test builds its own converter, because typed keys
 * are added to whatever a field already holds.
 */
#include "features/tools/size_convert_feature.h"
#include "widgets/number_field.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace welmora {
namespace {

struct Shown
{
    QString m, cm, inch;
};

Shown shown(const SizeConvertFeature& f)
{
    return {f.field(LenUnit::M)->text(), f.field(LenUnit::Cm)->text(), f.field(LenUnit::Inch)->text()};
}

void expectShown(const SizeConvertFeature& f, const Shown& want, const std::string& what)
{
    const Shown got = shown(f);
    EXPECT_EQ(got.m, want.m) << what;
    EXPECT_EQ(got.cm, want.cm) << what;
    EXPECT_EQ(got.inch, want.inch) << what;
}

// Types one key at a time, as a user would, into the field of `unit`.
void type(SizeConvertFeature& f, LenUnit unit, const QString& keys)
{
    QLineEdit* edit = f.field(unit)->lineEdit();
    edit->setFocus();
    // Moves the caret to the end without selecting, so the keys are appended: "2" typed after "1"
    // gives "12".
    edit->end(false);
    QTest::keyClicks(edit, keys);
}

void clearByKeys(SizeConvertFeature& f, LenUnit unit)
{
    QLineEdit* edit = f.field(unit)->lineEdit();
    edit->end(false);
    // Ends only because a backspace shortens the text, so the field has to be editable; "12" takes
    // two rounds.
    while (!edit->text().isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
}

TEST(SizeConvertFeature, TypingConvertsTheOtherFields)
{
    // Converted values are rounded to six decimals without trailing zeros: -0.00001 cm is about
    // -0.0000039 inch, shown as "-0.000004", and -0.0000001 m, shown as "-0" with its sign kept.
    const struct
    {
        const char* name;
        LenUnit unit;
        const char* keys;
        Shown after;
    } cases[] = {
        {"1 m", LenUnit::M, "1", {"1", "100", "39.370079"}},
        {"12 inch", LenUnit::Inch, "12", {"0.3048", "30.48", "12"}},
        {"1 cm", LenUnit::Cm, "1", {"0.01", "1", "0.393701"}},
        {"-2 m", LenUnit::M, "-2", {"-2", "-200", "-78.740157"}},
        {"tiny positive", LenUnit::Cm, "0.00000001", {"0", "0.00000001", "0"}},
        {"tiny negative", LenUnit::Cm, "-0.00001", {"-0", "-0.00001", "-0.000004"}},
    };
    for (const auto& c : cases) {
        SizeConvertFeature f(1.0);
        type(f, c.unit, QString::fromUtf8(c.keys));
        expectShown(f, c.after, c.name);
    }
}

TEST(SizeConvertFeature, HalfAMetreCharacterByCharacter)
{
    SizeConvertFeature f(1.0);
    // "0." is a number still being typed: it converts as zero and its dot stays in the field.
    const struct
    {
        const char* key;
        Shown after;
    } steps[] = {
        {"0", {"0", "0", "0"}},
        {".", {"0.", "0", "0"}},
        {"5", {"0.5", "50", "19.685039"}},
    };
    for (const auto& step : steps) {
        type(f, LenUnit::M, QString::fromUtf8(step.key));
        expectShown(f, step.after, std::string("after ") + step.key);
    }
    // The rewritten fields put the caret at their end.
    EXPECT_EQ(f.field(LenUnit::Inch)->lineEdit()->cursorPosition(), 9);
}

TEST(SizeConvertFeature, NonNumbersKeepAndClearingEmpties)
{
    SizeConvertFeature f(1.0);
    type(f, LenUnit::M, QStringLiteral("1"));
    QLineEdit* cm = f.field(LenUnit::Cm)->lineEdit();
    // Typed without type(), which would drop this selection and append to "100" instead of
    // replacing it.
    cm->selectAll();
    QTest::keyClicks(cm, QStringLiteral("abc"));
    expectShown(f, {"1", "abc", "39.370079"}, "abc over 100");

    type(f, LenUnit::M, QStringLiteral("2"));
    type(f, LenUnit::Inch, QStringLiteral("x"));
    expectShown(f, {"12", "1200", "472.440945x"}, "a letter after a number keeps the others");

    // Only blanks left: all three empty.
    QLineEdit* m = f.field(LenUnit::M)->lineEdit();
    m->selectAll();
    QTest::keyClicks(m, QStringLiteral("  "));
    expectShown(f, {"", "", ""}, "spaces only");

    type(f, LenUnit::Inch, QStringLiteral("12"));
    clearByKeys(f, LenUnit::Inch);
    expectShown(f, {"", "", ""}, "backspaced to empty");
}

TEST(SizeConvertFeature, WritingAFieldIsNotAUserChange)
{
    SizeConvertFeature f(1.0);
    // A converted value must not be reported as the user's input, or one key press would look like
    // edits in several fields.
    QSignalSpy edited(f.field(LenUnit::Cm), &NumberField::textEdited);
    type(f, LenUnit::M, QStringLiteral("3"));
    EXPECT_EQ(f.field(LenUnit::Cm)->text(), QStringLiteral("300"));
    EXPECT_EQ(edited.count(), 0);
}

} // namespace
} // namespace welmora
