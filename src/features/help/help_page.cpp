#include "help_page.h"

#include "widgets/material_icons.h"
#include "widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

constexpr char16_t kArrowBack = 0xe5c4;

} // namespace

HelpPage::HelpPage(const QString& title, QWidget* parent)
    : StackPage(parent), m_title(title), m_titleLabel(new QLabel(title, this)),
      m_scroll(new QScrollArea(this)), m_content(new QWidget(m_scroll)), m_column(new QVBoxLayout(m_content))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Title bar: back button on the left, the title centred over the whole width.
    auto* bar = new QWidget(this);
    m_bar = bar;
    bar->setObjectName(QStringLiteral("helpTitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#helpTitleBar { background: %1; border-bottom: 1px solid %2; }")
                           .arg(css(palette::kWhite), css(palette::kHelpBarLine)));
    auto* barLayout = new QHBoxLayout(bar);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("helpBackButton"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setToolTip(QStringLiteral("返回"));
    m_titleLabel->setParent(bar);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    auto* balance = new QWidget(bar); // keeps the title centred against the back button
    barLayout->addWidget(back);
    barLayout->addWidget(m_titleLabel, 1);
    barLayout->addWidget(balance);
    outer->addWidget(bar);
    connect(back, &QToolButton::clicked, this, [this] {
        emit backRequested();
        if (isWindow())
            close();
    });
    onScale([=, this](double s) {
        barLayout->setContentsMargins(px(8 * s), px(6 * s), px(8 * s), px(6 * s));
        const int side = px(36 * s);
        back->setFixedSize(side, side);
        balance->setFixedSize(side, side);
        const QIcon icon = MaterialIcons::icon(kArrowBack, palette::kInk, px(24 * s));
        if (icon.isNull()) {
            back->setText(QStringLiteral("‹"));
            setTextFont(back, sizes::kDisplayText, s);
        } else {
            back->setIcon(icon);
            back->setIconSize(QSize(px(24 * s), px(24 * s)));
        }
        setTextFont(m_titleLabel, sizes::kPageTitleText, s, true);
    });

    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    m_content->setObjectName(QStringLiteral("helpContent"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_scroll, 1);
    setPageBackground(palette::kWhite);
    onScale(
        [this](double s) { m_column->setContentsMargins(px(16 * s), px(16 * s), px(16 * s), px(24 * s)); });
    m_column->setSpacing(0);
}

void HelpPage::setPageBackground(const QColor& colour)
{
    m_content->setStyleSheet(QStringLiteral("#helpContent { background: %1; }").arg(css(colour)));
}

QLabel* HelpPage::addText(QVBoxLayout* layout, const QString& text, double size, bool bold, double lineHeight,
                          double gapAbove, double gapBelow)
{
    auto* label = new QLabel(m_content);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (lineHeight > 0) {
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("<div style=\"line-height:%1%;\">%2</div>")
                           .arg(px(lineHeight * 100))
                           .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    }
    layout->addWidget(label);
    QPointer<QLabel> guarded(label);
    onScale([=](double s) {
        if (!guarded)
            return;
        setTextFont(guarded, size, s, bold);
        guarded->setContentsMargins(0, px(gapAbove * s), 0, px(gapBelow * s));
    });
    return label;
}

void HelpPage::onScale(std::function<void(double)> apply)
{
    apply(m_scale);
    m_scalers.push_back(std::move(apply));
}

void HelpPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double s = uiScale(width());
    if (std::abs(s - m_scale) > 1e-6)
        applyScale(s);
}

void HelpPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_bar->setVisible(isWindow());
}

void HelpPage::applyScale(double s)
{
    m_scale = s;
    for (const auto& apply : m_scalers)
        apply(s);
}

} // namespace welmora
