#pragma once

namespace welmora {

// Registers the route of every child window the program has (called once at start-up).
void registerAllChildRoutes();

} // namespace welmora
