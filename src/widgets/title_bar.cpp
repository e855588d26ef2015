#include "title_bar.h"

#include "material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <cmath>

namespace welmora {

namespace {

constexpr char16_t kBackGlyph = 0xe5c4; // arrow_back
const QColor kTitleText(0x1B, 0x1B, 0x21);
const QColor kHairline(0xE0, 0xDC, 0xDC);

int px(double v)
{
    return static_cast<int>(std::lround(v));
}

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
    m_back->setIcon(MaterialIcons::icon(kBackGlyph, kTitleText, px(18 * s)));
    m_back->setIconSize(QSize(px(18 * s), px(18 * s)));
    m_back->setFixedSize(px(40 * s), px(40 * s));
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; }"
                                         "QToolButton:hover { background: #EEEEF4; }"
                                         "QToolButton:pressed { background: #E0E0EA; }")
                              .arg(px(20 * s)));
    m_title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700; color: %2;")
                               .arg(px(16 * s))
                               .arg(kTitleText.name()));
    layout()->setContentsMargins(px(6 * s), 0, px(12 * s), 0);
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(kHairline);
    p.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace welmora
