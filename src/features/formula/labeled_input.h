#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace welmora {

// A control of the parameter form: a right-aligned bold label (110 wide, one line, cut with an
// ellipsis), an outlined input 160 × 46 with right-aligned text and an optional unit after it.
class LabeledInput : public QWidget
{
    Q_OBJECT

public:
    LabeledInput(const QString& label, const QString& text, bool numeric, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setUnit(const QString& unit); // empty: no unit box
    void setHint(const QString& hint);
    QLineEdit* lineEdit() const { return m_edit; }
    QLabel* unitLabel() const { return m_unit; }

    // A label 110 wide that keeps to one line; shared by the form's controls.
    static QLabel* makeLabel(const QString& text, QWidget* parent);

private:
    QLineEdit* m_edit;
    QLabel* m_unit;
};

} // namespace welmora
