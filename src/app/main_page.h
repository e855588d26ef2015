#pragma once

class QWidget;

namespace welmora {

class SettingsStore;

// The page the main window shows inside its root.
QWidget* createMainPage(SettingsStore& settings);

} // namespace welmora
