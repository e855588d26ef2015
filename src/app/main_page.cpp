#include "main_page.h"

#include <QWidget>

namespace welmora {

QWidget* createMainPage(SettingsStore&)
{
    // The working pages join here as they are built; until then the window shows an empty page.
    return new QWidget;
}

} // namespace welmora
