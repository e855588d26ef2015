#include "desktop_window.h"

#include "native_window_background.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QGuiApplication>
#include <QScreen>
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
    resize(static_cast<int>(std::lround(m_placement.width)),
           static_cast<int>(std::lround(m_placement.height)));
    if (!m_placement.hasPosition) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    setMinimumSize(static_cast<int>(kMinimumWindowWidth), static_cast<int>(kMinimumWindowHeight));
    setWindowTitle(QStringLiteral("Welmora"));

    if (m_placement.hasPosition)
        move(static_cast<int>(std::lround(m_placement.left)), static_cast<int>(std::lround(m_placement.top)));
    m_saving = true; // from here on every move and resize is remembered
    applyNativeWindowBackground(this);
    show();
    raise();
    activateWindow();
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
