#include "formula_bottom_bar.h"

#include "widgets/material_icons.h"
#include "widgets/ui_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <cmath>

namespace welmora {

namespace {

constexpr char16_t kEditIcon = 0xe3c9;
constexpr char16_t kHistoryIcon = 0xe889;

} // namespace

FormulaBottomBar::FormulaBottomBar(QWidget* parent)
    : QWidget(parent), m_calculate(new QToolButton(this)), m_history(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(m_calculate);
    row->addStretch(2);
    row->addWidget(m_history);
    row->addStretch(1);
    m_calculate->setText(QStringLiteral("计算"));
    m_history->setText(QStringLiteral("记录"));
    for (QToolButton* b : {m_calculate, m_history}) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
    }
    // "计算" marks the page the user is on; only "记录" goes somewhere.
    connect(m_history, &QToolButton::clicked, this, &FormulaBottomBar::historyRequested);
    // Styled by the page's first setScale, at the width it is shown at.
}

void FormulaBottomBar::setScale(double s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    setFixedHeight(px(sizes::kBottomBarHeight * s));
    const int iconSize = px(sizes::kBarIcon * s);
    m_calculate->setIcon(MaterialIcons::icon(kEditIcon, palette::kAlertRed, iconSize));
    m_history->setIcon(MaterialIcons::icon(kHistoryIcon, palette::kMutedWarm, iconSize));
    for (QToolButton* b : {m_calculate, m_history}) {
        b->setIconSize(QSize(iconSize, iconSize));
        b->setFixedSize(px(60 * s), px(56 * s));
    }
    m_calculate->setStyleSheet(flatToolButtonStyle(palette::kAlertRed, textPx(sizes::kSmallText, s)));
    m_history->setStyleSheet(flatToolButtonStyle(palette::kMutedWarm, textPx(sizes::kSmallText, s)));
}

void FormulaBottomBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette::kWhite);
    p.setPen(palette::kBarLine);
    p.drawLine(0, 0, width(), 0);
}

} // namespace welmora
