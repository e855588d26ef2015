#pragma once

namespace welmora {

// What a spare child process loads while it waits, so that the window it is handed later draws at once:
// the style (with the style sheet style the dialogs' buttons use), the application font at the type
// scale's sizes in regular and bold, the icon font, the raster paint
// engine and its glyph caches. Everything is drawn off screen into an image: no window is created, so
// nothing shows and the window system sees nothing. Nothing here belongs to one route.
void warmUpForChildWindows();

} // namespace welmora
