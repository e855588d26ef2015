#pragma once

namespace welmora {

// Prints Qt's warnings and errors to the console in Qt's usual form; none of them ends the program.
void installMessageHandler();

} // namespace welmora
