#pragma once

#include <QWidget>

class QToolButton;

namespace welmora {

// The calculator's bottom bar: "计算" (this page) and "记录" (the history).
class FormulaBottomBar : public QWidget
{
    Q_OBJECT

public:
    explicit FormulaBottomBar(QWidget* parent = nullptr);

    void setScale(double s);
    QToolButton* calculateAction() const { return m_calculate; }
    QToolButton* historyAction() const { return m_history; }

signals:
    void historyRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* m_calculate;
    QToolButton* m_history;
    double m_scale = 0;
};

} // namespace welmora
