#include "size_convert_feature.h"

#include "widgets/number_field.h"
#include "widgets/ui_style.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <cmath>

namespace welmora {

namespace {} // namespace

SizeConvertFeature::SizeConvertFeature(double s, QWidget* parent)
    : QWidget(parent), m_m(new NumberField(QStringLiteral("米"), QStringLiteral("m"), this)),
      m_cm(new NumberField(QStringLiteral("厘米"), QStringLiteral("cm"), this)),
      m_inch(new NumberField(QStringLiteral("英寸"), QStringLiteral("inch"), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(px(16 * s), px(16 * s), px(16 * s), px(16 * s));
    column->setSpacing(px(12 * s));

    auto* title = new QLabel(QStringLiteral("尺寸换算"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(textPx(sizes::kPageTitleText, s));
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    for (const LenUnit unit : {LenUnit::M, LenUnit::Cm, LenUnit::Inch}) {
        NumberField* f = field(unit);
        f->setScale(s);
        f->setNumeric(true);
        column->addWidget(f);
        connect(f, &NumberField::textEdited, this, [this, unit] { onInputChanged(unit); });
    }
    column->addStretch();
}

NumberField* SizeConvertFeature::field(LenUnit unit) const
{
    switch (unit) {
    case LenUnit::M:
        return m_m;
    case LenUnit::Inch:
        return m_inch;
    case LenUnit::Cm:
        break;
    }
    return m_cm;
}

void SizeConvertFeature::onInputChanged(LenUnit unit)
{
    if (m_updating)
        return;
    m_updating = true;
    const auto clear = qScopeGuard([this] { m_updating = false; });

    SizeConvertTexts current;
    for (const LenUnit u : {LenUnit::M, LenUnit::Cm, LenUnit::Inch})
        current[u] = field(u)->text().toStdString();
    const SizeConvertTexts next = convertSizeInput(current, unit, current[unit]);
    for (const LenUnit u : {LenUnit::M, LenUnit::Cm, LenUnit::Inch}) {
        // The edited field keeps what the user typed, unless a blank text empties everything.
        if (u != unit || next[u].empty())
            setText(field(u), QString::fromStdString(next[u]));
    }
}

QString SizeConvertFeature::format(double value)
{
    return QString::fromStdString(formatSizeValue(value));
}

void SizeConvertFeature::setText(NumberField* field, const QString& text)
{
    if (field->text() == text)
        return;
    // NumberField::setText replaces the text without textEdited, so no new refresh starts; QLineEdit
    // puts the caret at the end and drops any composing range on a programmatic change.
    field->setText(text);
    field->lineEdit()->setCursorPosition(static_cast<int>(text.size()));
}

} // namespace welmora
