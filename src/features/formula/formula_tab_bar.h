#pragma once

#include <QWidget>

class QPushButton;

namespace welmora {

// The three tabs of the calculator: "纸板公式", "纸箱公式" and the "更多功能" menu of tools.
class FormulaTabBar : public QWidget
{
    Q_OBJECT

public:
    explicit FormulaTabBar(QWidget* parent = nullptr);

    void setCurrent(int tab);
    void setScale(double s);
    QPushButton* tabButton(int tab) const { return m_tabs[tab]; }
    static QStringList moreTools();

signals:
    void tabRequested(int tab);
    // A tool picked in the "更多功能" menu; closing the menu emits nothing.
    void moreToolChosen(const QString& tool);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openMoreMenu();
    void restyle();

    QPushButton* m_tabs[3];
    int m_current = 0;
    double m_scale = 0; // 0 until the first setScale
};

} // namespace welmora
