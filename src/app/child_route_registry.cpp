#include "child_route_registry.h"

#include "child_routes.h"
#include "features/formula/parameter_window.h"
#include "features/history/name_input_window.h"
#include "features/history/order_preview_window.h"

namespace welmora {

void registerAllChildRoutes()
{
    // Each child window of the program registers its route here.
    registerChildRoute(QString::fromLatin1(ParameterWindow::kRoute),
                       [](const EntryArguments& entry) -> QWidget* {
                           ParameterWindow* window = ParameterWindow::fromEntry(entry);
                           window->setupWindow();
                           return window;
                       });
    registerChildRoute(QString::fromLatin1(NameInputWindow::kRoute),
                       [](const EntryArguments& entry) -> QWidget* {
                           NameInputWindow* window = NameInputWindow::fromEntry(entry);
                           window->setupWindow();
                           return window;
                       });
    registerChildRoute(QString::fromLatin1(OrderPreviewWindow::kRoute),
                       [](const EntryArguments& entry) -> QWidget* {
                           OrderPreviewWindow* window = OrderPreviewWindow::fromEntry(entry);
                           window->setupWindow();
                           return window;
                       });
}

} // namespace welmora
