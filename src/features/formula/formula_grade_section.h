#pragma once

#include "core/board/formula_grade.h"

#include <QComboBox>
#include <QWidget>
#include <array>

class QLabel;
class QToolButton;

namespace welmora {

class FormulaWorkspace;
class NumberField;

// The 材质 picker beside the calculator's price per m²: "不选材质" and the library's grades by name.
// The list is read again each time it opens, so a grade added in the library shows at once; picking
// one is a user intent (gradePicked), the workspace fills the price.
class FormulaGradePicker : public QComboBox
{
    Q_OBJECT

public:
    explicit FormulaGradePicker(QWidget* parent = nullptr);

    // The library's grade names and the picked one ("" for none); touches the list only when it differs.
    void refresh(const FormulaGrade& grade);
    void setScale(double s);

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

signals:
    // Before the list opens: the workspace reads the library again.
    void aboutToOpen();
    void gradePicked(const QString& name);

private:
    QStringList m_names;
    double m_scale = 1.0;
};

// Under the calculator's results: the weight of one box and of the order when a grade is picked, and
// the strength block (collapsed at first): gross mass per box, stack height, storage days or K, a
// measured edge crush and caliper, and what they give — BCT, the requirement, the safety factor in
// green, amber or red (≥ K, ≥ 1, < 1) and the cheapest grade of the library that reaches K.
class FormulaGradeSection : public QWidget
{
    Q_OBJECT

public:
    enum StrengthField
    {
        kGrossKg,
        kStackHeight,
        kStorageDays,
        kK,
        kEct,
        kCaliper,
        kStrengthFieldCount,
    };

    explicit FormulaGradeSection(QWidget* parent = nullptr);

    void refresh(const FormulaGrade& grade, const CalcOutcome& live);
    void setScale(double s);

    bool strengthOpen() const { return m_open; }
    void setStrengthOpen(bool open);
    QToolButton* strengthToggle() const { return m_toggle; }
    NumberField* field(StrengthField which) const { return m_fields[static_cast<std::size_t>(which)]; }
    QLabel* weightLine() const { return m_weight; }
    QLabel* bctLine() const { return m_bct; }
    QLabel* requirementLine() const { return m_requirement; }
    QLabel* safetyLine() const { return m_safety; }
    QLabel* cheapestLine() const { return m_cheapest; }
    QLabel* messageLine() const { return m_message; }

signals:
    void strengthEdited(const welmora::StrengthTexts& texts);

private:
    StrengthTexts texts() const;
    void updateToggleText();

    QLabel* m_weight;
    QToolButton* m_toggle;
    QWidget* m_body;
    std::array<NumberField*, kStrengthFieldCount> m_fields{};
    QLabel* m_bct;
    QLabel* m_requirement;
    QLabel* m_safety;
    QLabel* m_cheapest;
    QLabel* m_message;
    bool m_open = false;
    double m_scale = 1.0;
    QString m_kHint;
};

} // namespace welmora
