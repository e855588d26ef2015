#pragma once

#include <functional>
#include <string>

class QWidget;

namespace welmora {

// Start-up measurement. With WELMORA_STARTUP_PROBE set, the program prints
// "[启动] 首帧 <label> N ms", the time from the start of the process (the host's main routine when the
// host told it, else the library's entry) to the first painted frame of its window, then quits.
// - WELMORA_STARTUP_PROBE=1 counts the first paint of any widget in the window (label "main" or the
//   child's route); any other value names a widget (its object name, e.g. "formulaPage"): only the first
//   paint of that widget or of a widget inside it counts, and the name is the label.
// - WELMORA_CHILD_PROBE=<route> makes the main window, after its own line, open that child window the
//   way the user does. The moment of opening reaches the child in WELMORA_CHILD_PROBE_OPEN_NS, so the
//   child's line counts from `open` to its own first frame; the main window quits once the child is gone.
//   With the spare child process on (the default) the main window waits until the spare is ready, so the
//   line times the open through the spare. WELMORA_CHILD_PROBE=spare prints "[启动] 备用子窗口 pid=N" once
//   the spare is ready and keeps the main window until its standard input ends (the spare's memory).
class FirstFrameProbe
{
public:
    static constexpr const char* kVariable = "WELMORA_STARTUP_PROBE";
    static constexpr const char* kChildVariable = "WELMORA_CHILD_PROBE";
    static constexpr const char* kOpenedAtVariable = "WELMORA_CHILD_PROBE_OPEN_NS";

    static void markEntry(long long hostStartSteadyNs = 0);
    // Child side: counts from the main window's `open` when it told the moment (in the environment for a
    // new process, in the hand-over for a spare). The line also gives the processor time the process
    // used up to the frame: all of it for a new process, since the hand-over for a spare.
    static void markOpenedByMain();
    static void markOpenedAt(long long openedAtNs);
    // Main side: the route to open after the first frame, or empty.
    static std::string requestedChildRoute();
    // The steady clock in nanoseconds, the same in every process of the machine.
    static long long nowNs();

    // A child window: the first paint of anything in it, under its route's label.
    static void installIfRequested(QWidget* window, const std::string& label);
    // The main window, with the target named by the variable. afterFrame runs instead of quitting once
    // the frame has been reported (the child probe).
    static void installForMainIfRequested(QWidget* window, std::function<void()> afterFrame = {});
};

} // namespace welmora
