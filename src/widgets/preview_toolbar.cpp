#include "preview_toolbar.h"

#include "flow_layout.h"
#include "material_icons.h"
#include "ui_style.h"

#include <QToolButton>
#include <cmath>

namespace welmora {

PreviewToolbar::PreviewToolbar(double s, QWidget* parent) : QWidget(parent)
{
    // The buttons wrap to a second row when the panel is too narrow for all four.
    new FlowLayout(this, px(6 * s));
    connect(addButton(QStringLiteral("放大"), MaterialIcons::zoomIn, s), &QToolButton::clicked, this,
            &PreviewToolbar::zoomInRequested);
    connect(addButton(QStringLiteral("缩小"), MaterialIcons::zoomOut, s), &QToolButton::clicked, this,
            &PreviewToolbar::zoomOutRequested);
    connect(addButton(QStringLiteral("居中"), MaterialIcons::centerFocusStrong, s), &QToolButton::clicked,
            this, &PreviewToolbar::centerRequested);
    connect(addButton(QStringLiteral("下载"), MaterialIcons::fileDownload, s), &QToolButton::clicked, this,
            &PreviewToolbar::downloadRequested);
    QToolButton* dieline = addButton(QStringLiteral("刀线图"), MaterialIcons::straighten, s);
    dieline->setCheckable(true);
    connect(dieline, &QToolButton::toggled, this, &PreviewToolbar::dielineViewToggled);
    connect(addButton(QStringLiteral("导出刀线图"), MaterialIcons::contentCut, s), &QToolButton::clicked,
            this, &PreviewToolbar::dielineExportRequested);
}

QToolButton* PreviewToolbar::addButton(const QString& label, char16_t icon, double s)
{
    auto* button = new QToolButton(this);
    button->setObjectName(label);
    button->setText(label);
    const int iconSize = px(16 * s);
    button->setIcon(MaterialIcons::icon(icon, palette::kIndigo, iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPixelSize(textPx(sizes::kSecondaryText, s));
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %4; border-radius: %1px;"
                                         " padding: %2px %3px; color: %5; background: %6; }"
                                         "QToolButton:hover { background: %7; }"
                                         "QToolButton:checked { background: %8; }"
                                         "QToolButton:pressed { background: %8; }")
                              .arg(px(6 * s))
                              .arg(px(3 * s))
                              .arg(px(8 * s))
                              .arg(css(palette::kToolbarBorder), css(palette::kIndigo), css(palette::kWhite),
                                   css(palette::kIndigoHover), css(palette::kIndigoHoverPressed)));
    layout()->addWidget(button);
    return button;
}

QToolButton* PreviewToolbar::button(const QString& label) const
{
    return findChild<QToolButton*>(label);
}

} // namespace welmora
