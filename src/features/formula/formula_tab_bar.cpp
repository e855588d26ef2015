#include "formula_tab_bar.h"

#include "formula_workspace.h"
#include "widgets/ui_style.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace welmora {

FormulaTabBar::FormulaTabBar(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    const char* labels[] = {kBoardTabTitle, kCartonTabTitle, "更多功能"};
    for (int tab = 0; tab < 3; ++tab) {
        m_tabs[tab] = new QPushButton(QString::fromUtf8(labels[tab]), this);
        m_tabs[tab]->setFlat(true);
        m_tabs[tab]->setCursor(Qt::PointingHandCursor);
        row->addWidget(m_tabs[tab], 1);
    }
    connect(m_tabs[0], &QPushButton::clicked, this, [this] { emit tabRequested(0); });
    connect(m_tabs[1], &QPushButton::clicked, this, [this] { emit tabRequested(1); });
    connect(m_tabs[2], &QPushButton::clicked, this, &FormulaTabBar::openMoreMenu);
    // Styled by the page's first setScale, at the width it is shown at.
}

QStringList FormulaTabBar::moreTools()
{
    return {QStringLiteral("印刷文字校对"), QStringLiteral("尺寸换算"),   QStringLiteral("材质库"),
            QStringLiteral("公司信息"),     QStringLiteral("报价单记录"), QStringLiteral("客户档案")};
}

void FormulaTabBar::setCurrent(int tab)
{
    if (tab == m_current)
        return;
    m_current = tab;
    restyle();
}

void FormulaTabBar::setScale(double s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    restyle();
}

void FormulaTabBar::openMoreMenu()
{
    QMenu menu(this);
    QPushButton* anchor = m_tabs[2];
    menu.setFixedWidth(anchor->width());
    for (const QString& tool : moreTools())
        menu.addAction(tool);
    if (QAction* picked = menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height()))))
        emit moreToolChosen(picked->text());
}

void FormulaTabBar::restyle()
{
    if (m_scale == 0)
        return; // not styled yet: setScale styles with the current tab
    setFixedHeight(px(34 * m_scale));
    for (int tab = 0; tab < 3; ++tab) {
        const bool selected = tab == m_current;
        m_tabs[tab]->setFixedHeight(px(34 * m_scale) - 2);
        m_tabs[tab]->setStyleSheet(
            QStringLiteral("QPushButton { border: none; border-radius: %1px; font-size: %2px; %3 }")
                .arg(px(8 * m_scale) - 1)
                .arg(textPx(sizes::kBodyText, m_scale))
                .arg(
                    selected
                        ? QStringLiteral("background: %1; color: %2; font-weight: bold;")
                              .arg(css(palette::kAlertRed), css(palette::kWhite))
                        : QStringLiteral("background: transparent; color: %1;").arg(css(palette::kTabText))));
    }
    update();
}

void FormulaTabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette::kAlertRed, 1));
    p.setBrush(Qt::NoBrush);
    const double r = 8 * m_scale;
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    // Thin separators between tabs that are not selected.
    p.setPen(QPen(palette::kTabSeparator, 1));
    for (int tab = 0; tab < 2; ++tab) {
        if (tab == m_current || tab + 1 == m_current)
            continue;
        const int x = m_tabs[tab]->geometry().right() + 1;
        p.drawLine(x, px(7 * m_scale), x, height() - px(7 * m_scale));
    }
}

} // namespace welmora
