#include "parameter_form_content.h"

#include "core/base/text_utils.h"
#include "core/box/paper_box_type.h"
#include "core/units/decimal.h"
#include "core/units/units.h"
#include "crease_switch.h"
#include "labeled_input.h"
#include "labeled_selector.h"
#include "widgets/ui_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace welmora {

namespace {

using Field = ParameterFormContent::Field;

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

QWidget* labelled(const QString& label, QWidget* control, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(LabeledInput::makeLabel(label, row));
    control->setParent(row);
    layout->addWidget(control);
    layout->addStretch(1);
    return row;
}

} // namespace

ParameterFormContent::ParameterFormContent(const ParameterFormValue& value,
                                           std::function<void(const ParameterFormValue&)> onConfirm,
                                           std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), m_onConfirm(std::move(onConfirm)), m_onCancel(std::move(onCancel)),
      m_displayUnit(value.displayUnit), m_boxType(value.boxType),
      m_continuousCrease(value.continuousCrease.value_or(false)), m_saveToRecord(value.saveToRecord)
{
    m_hidden[Field::length] = q(value.length.value_or(""));
    m_hidden[Field::width] = q(value.width.value_or(""));
    m_hidden[Field::height] = q(value.height.value_or(""));
    m_hidden[Field::jointType] = q(value.jointType.value_or("0"));

    auto makeInput = [this](Field field, const char* label, const std::string& text, bool numeric) {
        auto* input = new LabeledInput(QString::fromUtf8(label), q(text), numeric, this);
        m_inputs[field] = input;
        return input;
    };
    auto* lengthLimit =
        makeInput(Field::totalLengthLimit, "展开长度限制", value.totalLengthLimit.value_or("150"), true);
    auto* customer = makeInput(Field::userName, "客户", value.userName.value_or(""), false);
    customer->setHint(QStringLiteral("下单时用到"));
    auto* widthLimit =
        makeInput(Field::totalWidthLimit, "裁切宽度限制", value.totalWidthLimit.value_or("150"), true);
    auto* ear = makeInput(Field::ear, "接口加的长度", value.ear.value_or(""), true);
    auto* spare = makeInput(Field::spareParam, "备用参数", value.spareParam.value_or("0"), true);
    auto* waste = makeInput(Field::waste, "总宽加的毛边", value.waste.value_or(""), true);

    QStringList units;
    for (const LengthUnit unit : kLengthUnits)
        units << q(unitLabel(unit));
    m_unitSelector = new LabeledSelector(QStringLiteral("显示单位"), units, this);
    m_unitSelector->setValue(q(unitLabel(m_displayUnit)));
    QStringList words;
    for (const std::string& word : styleWords())
        words << q(word);
    m_boxTypeSelector = new LabeledSelector(QStringLiteral("箱型"), words, this);
    m_boxTypeSelector->setValue(q(m_boxType));

    // A form that still carries the carton allowances of earlier releases (8 and 4 cm) and no crease
    // choice starts with continuous crease on.
    if (!value.continuousCrease && toCm(toNumber(value.ear.value_or("")), m_displayUnit) == 8 &&
        toCm(toNumber(value.waste.value_or("")), m_displayUnit) == 4)
        m_continuousCrease = true;
    m_switch = new CreaseSwitch(m_continuousCrease, this);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(14);
    grid->addWidget(lengthLimit, 0, 0);
    grid->addWidget(customer, 0, 1);
    grid->addWidget(widthLimit, 1, 0);
    grid->addWidget(m_unitSelector, 1, 1);
    grid->addWidget(labelled(QStringLiteral("连做/不连做"), m_switch, this), 2, 0);
    grid->addWidget(m_boxTypeSelector, 2, 1);
    grid->addWidget(ear, 3, 0);
    grid->addWidget(spare, 3, 1);
    grid->addWidget(waste, 4, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_confirm = new QPushButton(QStringLiteral("确定"), this);
    m_cancel->setFixedSize(90, 44);
    m_confirm->setFixedSize(90, 44);
    m_cancel->setStyleSheet(outlinedButtonStyle(palette::kAlertRed, 8));
    m_confirm->setStyleSheet(filledButtonStyle(palette::kAlertRed, 8));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addSpacing(14);
    buttons->addWidget(m_confirm);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addLayout(grid);
    column->addStretch(1);
    column->addLayout(buttons);

    // Tab reads the form as it is laid out: left to right, row by row, then "取消" and "确定".
    const QList<QWidget*> order{lengthLimit->lineEdit(),
                                customer->lineEdit(),
                                widthLimit->lineEdit(),
                                m_unitSelector->box(),
                                m_switch,
                                m_boxTypeSelector->box(),
                                ear->lineEdit(),
                                spare->lineEdit(),
                                waste->lineEdit(),
                                m_cancel,
                                m_confirm};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_unitSelector, &LabeledSelector::picked, this, &ParameterFormContent::onDisplayUnitChanged);
    connect(m_boxTypeSelector, &LabeledSelector::picked, this, &ParameterFormContent::onBoxTypePicked);
    connect(m_switch, &CreaseSwitch::toggled, this, [this](bool on) { m_continuousCrease = on; });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (m_onConfirm)
            m_onConfirm(currentValue());
    });
    refreshUnits();
}

void ParameterFormContent::keyPressEvent(QKeyEvent* event)
{
    // The keys of a dialog: Enter is "确定" (or the button that has the focus), Esc is "取消". Text
    // fields and the selectors pass both keys on to here.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button && (button == m_cancel || button == m_confirm))
            button->click();
        else
            m_confirm->click();
        return;
    case Qt::Key_Escape:
        m_cancel->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

LabeledInput* ParameterFormContent::input(Field field) const
{
    const auto it = m_inputs.find(field);
    return it == m_inputs.end() ? nullptr : it->second;
}

QString ParameterFormContent::text(Field field) const
{
    if (LabeledInput* in = input(field))
        return in->text();
    return m_hidden.at(field);
}

void ParameterFormContent::setText(Field field, const QString& text)
{
    if (LabeledInput* in = input(field))
        in->setText(text);
    else
        m_hidden[field] = text;
}

ParameterFormValue ParameterFormContent::currentValue() const
{
    auto trimmed = [this](Field field) { return trim(text(field).toStdString()); };
    ParameterFormValue v;
    v.totalLengthLimit = trimmed(Field::totalLengthLimit);
    v.length = trimmed(Field::length);
    v.width = trimmed(Field::width);
    v.height = trimmed(Field::height);
    v.ear = trimmed(Field::ear);
    v.waste = trimmed(Field::waste);
    v.totalWidthLimit = trimmed(Field::totalWidthLimit);
    v.continuousCrease = m_continuousCrease;
    v.jointType = trimmed(Field::jointType);
    v.userName = trimmed(Field::userName);
    v.displayUnit = m_displayUnit;
    v.boxType = m_boxType;
    v.spareParam = trimmed(Field::spareParam);
    v.saveToRecord = m_saveToRecord;
    return v;
}

void ParameterFormContent::onDisplayUnitChanged(const QString& unit)
{
    const std::optional<LengthUnit> picked = parseLengthUnit(unit.toStdString());
    if (!picked || *picked == m_displayUnit)
        return;
    const LengthUnit next = *picked;
    const LengthUnit old = m_displayUnit;
    if (next == old)
        return;
    // Every length converts with the unit, the spare allowance too; the joint type is a choice, not a
    // length. The conversion brings a length back exactly when the unit is switched back.
    for (Field field : {Field::totalLengthLimit, Field::totalWidthLimit, Field::length, Field::width,
                        Field::height, Field::ear, Field::waste, Field::spareParam}) {
        const QString shown = text(field);
        auto typed = m_typed.find(field);
        if (typed == m_typed.end() || typed->second.shown != shown)
            typed = m_typed.insert_or_assign(field, TypedLength{trim(shown.toStdString()), old, shown}).first;
        TypedLength& length = typed->second;
        if (length.text.empty())
            continue;
        length.shown =
            q(length.unit == next ? length.text : formatInputLength(length.text, length.unit, next));
        setText(field, length.shown);
    }
    m_displayUnit = next;
    refreshUnits();
}

void ParameterFormContent::onBoxTypePicked(const QString& word)
{
    m_boxType = word.toStdString();
    m_boxTypeSelector->setValue(word);
}

void ParameterFormContent::toggleCrease()
{
    m_continuousCrease = !m_continuousCrease;
    m_switch->setOn(m_continuousCrease);
}

void ParameterFormContent::refreshUnits()
{
    const QString unit = q(unitLabel(m_displayUnit));
    for (Field field :
         {Field::totalLengthLimit, Field::totalWidthLimit, Field::ear, Field::waste, Field::spareParam})
        m_inputs.at(field)->setUnit(unit);
    m_unitSelector->setValue(unit);
}

} // namespace welmora
