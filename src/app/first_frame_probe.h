#pragma once

#include <string>

class QWidget;

namespace welmora {

// Start-up measurement: with WELMORA_STARTUP_PROBE set, the program prints the time from the start of
// the process (the host's main routine when the host told it, else the library's entry) to the first
// painted frame of its window, then quits.
class FirstFrameProbe
{
public:
    static constexpr const char* kVariable = "WELMORA_STARTUP_PROBE";

    static void markEntry(long long hostStartSteadyNs = 0);
    static void installIfRequested(QWidget* window, const std::string& label);
};

} // namespace welmora
