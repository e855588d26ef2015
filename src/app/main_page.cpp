#include "main_page.h"

#include "features/formula/formula_page.h"
#include "storage/app_database.h"

#include <QWidget>

namespace welmora {

QWidget* createMainPage(SettingsStore& settings)
{
    // The history page joins through the home shell; until then "记录" has nowhere to go.
    return new FormulaPage(settings, AppDatabase::instance(), {});
}

} // namespace welmora
