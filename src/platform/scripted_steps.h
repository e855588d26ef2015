#pragma once

#include <QString>
#include <functional>

class QObject;

namespace welmora {

// Test runs drive the window of a real child process through an environment variable holding steps
// such as "unit=m;customer=赵;confirm". When the variable is set, each step is handed to `step` as its
// name (trimmed) and value (after the first '=') once the event loop runs; nothing else reads it.
// Part of builds with the test hooks only (CMake option WELMORA_TEST_HOOKS, on with the tests): callers
// use it under #ifdef WELMORA_TEST_HOOKS, set on their own target.
void runScriptedSteps(QObject* owner, const char* variable,
                      std::function<void(const QString& name, const QString& value)> step);

} // namespace welmora
