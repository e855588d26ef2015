#pragma once

class QApplication;

namespace welmora {

// Fusion with one palette derived from the indigo seed (widgets/ui_style.h), and the application font: the
// one family for Latin and Chinese (textFamilies()) at kTextScale times the platform's default size,
// snapped to the type scale, whatever the system's text scale.
void applyTheme(QApplication& app);

} // namespace welmora
