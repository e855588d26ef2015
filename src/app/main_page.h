#pragma once

class QWidget;

namespace welmora {

class HistoryPage;
class HomeShell;
class SettingsStore;

// The page the main window shows inside its root.
QWidget* createMainPage(SettingsStore& settings);

// "查看记录" of the history page pushes the order history ("订单记录") over the shell.
void attachOrderHistory(HistoryPage& page, HomeShell& shell);

} // namespace welmora
