#include "child_route_registry.h"

#include "child_routes.h"

namespace welmora {

void registerAllChildRoutes()
{
    // Each child window of the program registers its route here.
}

} // namespace welmora
