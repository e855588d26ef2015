#pragma once

#include "ui_style.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace welmora {

// The labelled input of the calculator and the tools: a bold label (104 wide), a single-line outlined
// input (36 high) and a right-aligned suffix (50 wide), all multiplied by the page scale. The text is
// kept exactly as typed; textEdited() fires for the user's changes only, textChanged() for every change.
class NumberField : public QWidget
{
    Q_OBJECT
public:
    NumberField(const QString& label, const QString& suffix, QWidget* parent = nullptr);

    QString text() const;
    // Sets the text without counting as a user change (textEdited is not emitted).
    void setText(const QString& text);
    void setSuffix(const QString& suffix);
    void setHint(const QString& hint);
    // The label's size on the type scale: sizes::kControlText, "备注" the smaller sizes::kSmallText.
    void setLabelSize(double size);
    void setScale(double s);
    // Numeric fields get the decimal input hints; text fields (材质, 备注) do not.
    void setNumeric(bool numeric);

    QLineEdit* lineEdit() const { return m_edit; }
    QLabel* label() const { return m_label; }
    QLabel* suffixLabel() const { return m_suffix; }

signals:
    void textEdited(const QString& text);
    void textChanged(const QString& text);

private:
    void applyScale();

    QLabel* m_label;
    QLineEdit* m_edit;
    QLabel* m_suffix;
    double m_scale = 1.0;
    double m_labelSize = sizes::kControlText;
};

} // namespace welmora
