/*
 * Builds one form row from a shared label, a line edit and a unit box that takes no room while it
 * is hidden. Text passes through to the line edit without parsing or range checks, so callers that
 * need a number must check it themselves. The label builder is static so that rows made elsewhere
 * line up with these.
 */
#include "labeled_input.h"

#include "widgets/elided_label.h"
#include "widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace welmora {

namespace {} // namespace

QLabel* LabeledInput::makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new ElidedLabel(text, parent);
    // A fixed width: the label takes its place in the row like any other label instead of giving way.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setFixedWidth(110);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

LabeledInput::LabeledInput(const QString& label, const QString& text, bool numeric, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(text, this)), m_unit(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(makeLabel(label, this));
    row->addWidget(m_edit);
    row->addSpacing(6);
    row->addWidget(m_unit);
    row->addStretch(1);
    m_edit->setFixedSize(160, 46);
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The hint only steers an on-screen keyboard; letters can still be typed or pasted into a
    // numeric input.
    m_edit->setInputMethodHints(numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
    // Centre the text vertically whatever the text scale: half of what the line leaves free.
    const int inset = std::max(0, px((46 - kTextScale * 15 * 1.2) / 2));
    // The first arg call fills %1, the lowest marker, and the second fills %2 to %4 in order.
    m_edit->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %2; border-radius: 6px;"
                       " padding: %1px 8px; background: %3; }"
                       "QLineEdit:focus { border: 2px solid %4; }")
            .arg(std::max(0, inset - 4))
            .arg(css(palette::kFieldBorder), css(palette::kWhite), css(palette::kAlertRed)));
    m_unit->setFixedWidth(28);
    m_unit->hide();
}

QString LabeledInput::text() const
{
    return m_edit->text();
}

void LabeledInput::setText(const QString& text)
{
    // Setting equal text again would move the cursor to the end and drop the undo history, so it
    // is skipped.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void LabeledInput::setUnit(const QString& unit)
{
    m_unit->setText(unit);
    m_unit->setVisible(!unit.isEmpty());
}

void LabeledInput::setHint(const QString& hint)
{
    m_edit->setPlaceholderText(hint);
}

} // namespace welmora
