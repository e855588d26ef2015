/* The contract between the native host program and the application library. Plain C: the host links
 * nothing but the C and C++ standard libraries and the operating system. */
#ifndef WELMORA_APP_ENTRY_API_H
#define WELMORA_APP_ENTRY_API_H

#ifdef __cplusplus
extern "C" {
#endif

#define WELMORA_HOST_API_VERSION 1
#define WELMORA_APP_MAIN_SYMBOL "welmora_app_main"

/* Services the host offers the library. */
typedef struct WelmoraHostCallbacks
{
    int version;
    /* Called with the native handle (HWND on Windows) of every top-level window the library shows, and
     * again for every such window when the system colours change. May be null. */
    void (*windowCreated)(void* nativeWindowHandle, void* userData);
    void* userData;
    /* std::chrono::steady_clock reading, in nanoseconds, taken when the host's main routine began; 0 when
     * unknown. Start-up measurements count from here. */
    long long hostStartSteadyNs;
} WelmoraHostCallbacks;

/* The entry routine: the process's arguments without the program path, in UTF-8. Returns the process
 * exit code; 1 when the main window cannot be created. */
typedef int (*WelmoraAppMainFunction)(int argc, const char* const* argv, const WelmoraHostCallbacks* host);

#ifdef __cplusplus
}
#endif

#endif
