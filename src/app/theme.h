#pragma once

class QApplication;

namespace welmora {

// Fusion with one palette derived from the indigo seed (widgets/ui_style.h), and the application font at
// kTextScale times the platform's default size whatever the system's text scale.
void applyTheme(QApplication& app);

} // namespace welmora
