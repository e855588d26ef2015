#pragma once

class QWidget;

namespace welmora {

// Gives the window's native window its palette's background colour, so that from the moment the window
// manager maps it the window shows that colour rather than what lay under it (black on X11, whose Qt
// windows have no background of their own) until the first frame is drawn. Call after the window's
// flags are final and before it is shown. Does nothing where the platform paints a background itself.
void applyNativeWindowBackground(QWidget* window);

} // namespace welmora
