#include "desktop_window.h"

#include "native_window_background.h"
#include "platform/window_fit.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace welmora {

DesktopWindow::DesktopWindow(SettingsStore* settings, QWidget* parent) : QWidget(parent), m_settings(settings)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void DesktopWindow::setContent(QWidget* content)
{
    layout()->addWidget(content);
}

void DesktopWindow::setupAndShow()
{
    std::optional<std::vector<std::string>> saved;
    try {
        if (m_settings)
            saved = m_settings->getTextList(settings_keys::kDesktopWindowBounds);
    } catch (const std::exception& e) {
        qWarning("[窗口] 读取窗口位置失败：%s", e.what());
    }
    m_placement = placementFromSavedBounds(saved);

    setWindowFlags(Qt::Window);
    setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    setWindowTitle(QStringLiteral("Welmora"));
    // Within the screens as they are now: a size remembered on a larger screen, or a screen that is gone,
    // never leaves the window or its bottom bar beyond the edge.
    const QSizeF frame = windowFrameExtent(this);
    m_placement = fitPlacement(m_placement, availableScreenAreas(), frame.width(), frame.height());
    setMinimumSize(
        QSize(static_cast<int>(kMinimumWindowWidth), static_cast<int>(kMinimumWindowHeight))
            .boundedTo(QSize(static_cast<int>(m_placement.width), static_cast<int>(m_placement.height))));
    resize(static_cast<int>(std::lround(m_placement.width)),
           static_cast<int>(std::lround(m_placement.height)));
    move(static_cast<int>(std::lround(m_placement.left)), static_cast<int>(std::lround(m_placement.top)));
    m_saving = true; // from here on every move and resize is remembered
    applyNativeWindowBackground(this);
    show();
    raise();
    activateWindow();
    // Once the window manager has framed it, its real frame may be larger than the estimate.
    QTimer::singleShot(0, this, [this] { fitWindowWithinScreen(this); });
}

void DesktopWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    saveBounds();
}

void DesktopWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    saveBounds();
}

void DesktopWindow::saveBounds()
{
    if (!m_saving || !m_settings)
        return;
    // The frame's corner is what move() takes back; the size is what resize() takes back.
    const QPoint corner = frameGeometry().topLeft();
    try {
        m_settings->setTextList(settings_keys::kDesktopWindowBounds,
                                savedBoundsTexts(corner.x(), corner.y(), width(), height()));
    } catch (const std::exception& e) {
        qWarning("[窗口] 保存窗口位置失败：%s", e.what());
    }
}

} // namespace welmora
