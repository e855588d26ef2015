#pragma once

#include "core/box/parameter_form_value.h"

#include <QWidget>
#include <functional>
#include <map>

class QPushButton;

namespace welmora {

class CreaseSwitch;
class LabeledInput;
class LabeledSelector;

// The parameter settings form: machine limits, customer, display unit, continuous crease, style word
// and allowances. Texts stay as typed; nothing is validated here. "确定" hands back currentValue(),
// "取消" nothing.
class ParameterFormContent : public QWidget
{
    Q_OBJECT

public:
    enum class Field
    {
        totalLengthLimit,
        length,
        width,
        height,
        totalWidthLimit,
        jointType,
        ear,
        waste,
        userName,
        spareParam,
    };

    ParameterFormContent(const ParameterFormValue& value,
                         std::function<void(const ParameterFormValue&)> onConfirm,
                         std::function<void()> onCancel, QWidget* parent = nullptr);

    ParameterFormValue currentValue() const;
    void onDisplayUnitChanged(const QString& unit);
    void onBoxTypePicked(const QString& word);
    void toggleCrease();

    QString text(Field field) const;
    void setText(Field field, const QString& text);
    LengthUnit displayUnit() const { return m_displayUnit; }
    const std::string& boxType() const { return m_boxType; }
    bool continuousCrease() const { return m_continuousCrease; }

    LabeledInput* input(Field field) const;
    LabeledSelector* unitSelector() const { return m_unitSelector; }
    LabeledSelector* boxTypeSelector() const { return m_boxTypeSelector; }
    CreaseSwitch* creaseSwitch() const { return m_switch; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshUnits();

    std::function<void(const ParameterFormValue&)> m_onConfirm;
    std::function<void()> m_onCancel;
    // The fields without a window control (length, width, height, jointType) travel through unchanged
    // unless the unit changes; they are kept as texts like the others.
    std::map<Field, QString> m_hidden;
    std::map<Field, LabeledInput*> m_inputs;
    // A length as it was last typed, with its unit, and the text its conversion shows now: while the
    // shown text is left alone, switching units converts from what was typed, so switching back gives
    // it again exactly.
    struct TypedLength
    {
        std::string text;
        LengthUnit unit = LengthUnit::cm;
        QString shown;
    };
    std::map<Field, TypedLength> m_typed;
    LengthUnit m_displayUnit = LengthUnit::cm;
    std::string m_boxType;
    bool m_continuousCrease = false;
    bool m_saveToRecord = false;
    LabeledSelector* m_unitSelector = nullptr;
    LabeledSelector* m_boxTypeSelector = nullptr;
    CreaseSwitch* m_switch = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
};

} // namespace welmora
