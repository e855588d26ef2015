#pragma once

#include <functional>

class QWidget;

namespace welmora {

// Runs `then` once, on the turn of the event loop after the first frame painted in `widget`'s window
// from now on (the first paint of the window or of any widget in it): work that the first frame does not
// need waits for it. Nothing runs when `widget` is gone by then.
void runAfterFirstFrame(QWidget* widget, std::function<void()> then);

} // namespace welmora
