#pragma once

#include "formula_workspace.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace welmora {

class DeckleFitPanel;
class FormulaGradePicker;
class FormulaGradeSection;
class NumberField;

// The left column of a working tab: header, the customer, the seven inputs (the 材质 picker beside the
// price), the two buttons, the save switch, the validation message and the live results with the grade's
// weight and the strength block. refresh() touches only the texts that differ, so a keystroke repaints the
// result lines and nothing else.
class FormulaInputColumn : public QWidget
{
    Q_OBJECT

public:
    explicit FormulaInputColumn(QWidget* parent = nullptr);

    void refresh(const FormulaWorkspace& workspace, const CalcOutcome& live);
    void setScale(double s);
    // The customer's price line, under the "客户" field, and that field's text box.
    void addCustomerField(QWidget* field);
    QLineEdit* customerLineEdit() const;

    NumberField* field(FormulaInput which) const { return m_fields[static_cast<std::size_t>(which)]; }
    // "客户": the customer the record is saved for (the same one the parameter window edits).
    NumberField* customerField() const { return m_customer; }
    QPushButton* calculateButton() const { return m_calculate; }
    QPushButton* parametersButton() const { return m_parameters; }
    QCheckBox* boardSaveBox() const { return m_boardSave; }
    QCheckBox* cartonSaveBox() const { return m_cartonSave; }
    // The last control of the column in the Tab order (the save box of either tab, the strength block's
    // toggle and its fields come before it).
    QWidget* lastInTabOrder() const;
    QLabel* messageLabel() const { return m_message; }
    QLabel* styleLine() const { return m_styleLine; }
    QLabel* resultLine(int row) const { return m_results[static_cast<std::size_t>(row)]; }
    QLabel* formulaLabel() const { return m_formula; }
    QLabel* creaseLabel() const { return m_crease; }
    DeckleFitPanel* deckleFitPanel() const { return m_deckleFit; }
    FormulaGradePicker* gradePicker() const { return m_gradePicker; }
    FormulaGradeSection* gradeSection() const { return m_gradeSection; }

signals:
    // A user edit, after the length limits have been applied.
    void inputEdited(FormulaInput which, const QString& text);
    void customerEdited(const QString& text);
    void calculateClicked();
    void parametersClicked();
    void saveToggled(bool on);
    // The 材质 picker is about to list the library; a grade was picked ("" for none).
    void gradeListOpening();
    void gradePicked(const QString& name);
    void strengthEdited(const welmora::StrengthTexts& texts);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ensureInputLimits();
    void updateStyleLine();
    void enforceMax(FormulaInput which, double max);

    QLabel* m_title;
    QLabel* m_styleLine;
    QString m_styleWord;
    NumberField* m_customer;
    std::array<NumberField*, kFormulaInputCount> m_fields{};
    QPushButton* m_calculate;
    QPushButton* m_parameters;
    QCheckBox* m_cartonSave;
    QCheckBox* m_boardSave;
    QLabel* m_message;
    std::array<QLabel*, 4> m_results{};
    QLabel* m_formula;
    QLabel* m_crease;
    DeckleFitPanel* m_deckleFit;
    FormulaGradePicker* m_gradePicker;
    FormulaGradeSection* m_gradeSection;
    double m_scale = 1.0;
    bool m_limitsInstalled = false;
    bool m_enforcing = false;
    std::optional<LengthUnit> m_lastUnit;
    int m_lastTab = -1;
};

} // namespace welmora
