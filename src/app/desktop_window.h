#pragma once

#include "core/desktop/window_bounds.h"

#include <QWidget>

namespace welmora {

class SettingsStore;

// The main window: opens with the remembered bounds (1280 × 800 centred when there are none or they are
// implausible), made to fit the screens' available areas (fitPlacement), cannot be made smaller than
// 720 × 560 (or the screen), and writes its bounds on every move and resize.
class DesktopWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopWindow(SettingsStore* settings, QWidget* parent = nullptr);

    // Reads the saved bounds, sizes and places the window, shows it and gives it focus.
    void setupAndShow();
    void setContent(QWidget* content);

    WindowPlacement placement() const { return m_placement; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveBounds();

    SettingsStore* m_settings;
    WindowPlacement m_placement;
    bool m_saving = false;
};

} // namespace welmora
