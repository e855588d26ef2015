#include "title_bar.h"

#include "material_icons.h"
#include "ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <cmath>

namespace welmora {

namespace {

constexpr char16_t kBackGlyph = 0xe5c4; // arrow_back

} // namespace

TitleBar::TitleBar(const QString& title, QWidget* parent)
    : QWidget(parent), m_back(new QToolButton(this)), m_title(new QLabel(title, this))
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(4);
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setToolTip(QStringLiteral("返回"));
    row->addWidget(m_back);
    row->addWidget(m_title, 1);
}

void TitleBar::applyScale(double s)
{
    setFixedHeight(px(48 * s));
    m_back->setIcon(MaterialIcons::icon(kBackGlyph, palette::kOnSurface, px(18 * s)));
    m_back->setIconSize(QSize(px(18 * s), px(18 * s)));
    m_back->setFixedSize(px(40 * s), px(40 * s));
    m_back->setStyleSheet(
        hoverToolButtonStyle(px(20 * s), palette::kTitleButtonHover, palette::kTitleButtonPressed));
    m_title->setStyleSheet(boldTextStyle(textPx(sizes::kTitleText, s), palette::kOnSurface));
    layout()->setContentsMargins(px(6 * s), 0, px(12 * s), 0);
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette::kWhite);
    p.setPen(palette::kBarLine);
    p.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace welmora
