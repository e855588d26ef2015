#pragma once

#include <QColor>

class QApplication;

namespace welmora {

inline const QColor kSeedIndigo{0x3F, 0x51, 0xB5};
inline const QColor kAlertRed{0xB5, 0x46, 0x46};
inline constexpr double kTextScale = 1.2;

// Fusion with one palette derived from the indigo seed, and the application font at 1.2 times the
// platform's default size whatever the system's text scale.
void applyTheme(QApplication& app);

} // namespace welmora
