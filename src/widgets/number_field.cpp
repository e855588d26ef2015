#include "number_field.h"

#include "ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace welmora {

NumberField::NumberField(const QString& label, const QString& suffix, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_edit(new QLineEdit(this)),
      m_suffix(new QLabel(suffix, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_label);
    row->addWidget(m_edit, 1);
    row->addWidget(m_suffix);
    m_suffix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusProxy(m_edit);
    setNumeric(true);
    connect(m_edit, &QLineEdit::textEdited, this, &NumberField::textEdited);
    connect(m_edit, &QLineEdit::textChanged, this, &NumberField::textChanged);
    applyScale();
}

QString NumberField::text() const
{
    return m_edit->text();
}

void NumberField::setText(const QString& text)
{
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void NumberField::setSuffix(const QString& suffix)
{
    m_suffix->setText(suffix);
}

void NumberField::setHint(const QString& hint)
{
    m_edit->setPlaceholderText(hint);
}

void NumberField::setLabelSize(double size)
{
    m_labelSize = size;
    applyScale();
}

void NumberField::setScale(double s)
{
    m_scale = s;
    applyScale();
}

void NumberField::setNumeric(bool numeric)
{
    m_edit->setInputMethodHints(numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
}

void NumberField::applyScale()
{
    m_label->setFixedWidth(px(104 * m_scale));
    m_suffix->setFixedWidth(px(50 * m_scale));
    m_edit->setFixedHeight(px(36 * m_scale));
    m_label->setFont(textFont(font(), m_labelSize, m_scale, true));
    layout()->setSpacing(px(6 * m_scale));
}

} // namespace welmora
