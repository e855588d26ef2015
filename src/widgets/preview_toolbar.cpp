#include "preview_toolbar.h"

#include "flow_layout.h"
#include "material_icons.h"

#include <QToolButton>
#include <cmath>

namespace welmora {

namespace {

const QColor kAccent(0x3F, 0x51, 0xB5); // the indigo seed colour

} // namespace

PreviewToolbar::PreviewToolbar(double s, QWidget* parent) : QWidget(parent)
{
    // The buttons wrap to a second row when the panel is too narrow for all four.
    new FlowLayout(this, static_cast<int>(std::lround(6 * s)));
    connect(addButton(QStringLiteral("放大"), MaterialIcons::zoomIn, s), &QToolButton::clicked, this,
            &PreviewToolbar::zoomInRequested);
    connect(addButton(QStringLiteral("缩小"), MaterialIcons::zoomOut, s), &QToolButton::clicked, this,
            &PreviewToolbar::zoomOutRequested);
    connect(addButton(QStringLiteral("居中"), MaterialIcons::centerFocusStrong, s), &QToolButton::clicked,
            this, &PreviewToolbar::centerRequested);
    connect(addButton(QStringLiteral("下载"), MaterialIcons::fileDownload, s), &QToolButton::clicked, this,
            &PreviewToolbar::downloadRequested);
}

QToolButton* PreviewToolbar::addButton(const QString& label, char16_t icon, double s)
{
    auto* button = new QToolButton(this);
    button->setObjectName(label);
    button->setText(label);
    const int iconSize = static_cast<int>(std::lround(16 * s));
    button->setIcon(MaterialIcons::icon(icon, kAccent, iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPixelSize(static_cast<int>(std::lround(13 * s)));
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #C5C8D8; border-radius: %1px;"
                                         " padding: %2px %3px; color: #3F51B5; background: white; }"
                                         "QToolButton:hover { background: #EEF0FA; }"
                                         "QToolButton:pressed { background: #DDE1F5; }")
                              .arg(std::lround(6 * s))
                              .arg(std::lround(3 * s))
                              .arg(std::lround(8 * s)));
    layout()->addWidget(button);
    return button;
}

QToolButton* PreviewToolbar::button(const QString& label) const
{
    return findChild<QToolButton*>(label);
}

} // namespace welmora
