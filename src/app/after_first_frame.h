#pragma once

#include <functional>

class QWidget;

namespace welmora {

// Runs `then` once, on the turn of the event loop after the window's first painted frame (the first
// paint of the window or of any widget in it): work that the first frame does not need waits for it.
void runAfterFirstFrame(QWidget* window, std::function<void()> then);

} // namespace welmora
