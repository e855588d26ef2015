// The real program under a real X server (Xvfb, started here on a display it picks itself): closing the
// main window as a window manager's close button does ends the process, and so does a main window
// destroyed behind the program's back.
#include "support/closed_port.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace welmora {
namespace {

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int keepFd = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd && fd != 2)
            close(fd);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

// Waits for the process to end; the exit code, or -1 when it still runs after `limit`.
int waitFor(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}

std::string windowName(xcb_connection_t* c, xcb_window_t w)
{
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr);
    if (!reply)
        return {};
    std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    free(reply);
    return name;
}

// The viewable top-level windows.
int viewableWindows(xcb_connection_t* c, xcb_window_t root)
{
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return -1;
    int count = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        auto* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            ++count;
        free(attributes);
    }
    free(tree);
    return count;
}

// The process id of the spare child window process of `parent` ("multi_window spare-<n>"), or 0.
pid_t spareOf(pid_t parent)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) != 2 || ppid != parent ||
            state == 'Z')
            continue;
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string command((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        if (command.find(std::string("multi_window\0spare-", 19)) != std::string::npos)
            return static_cast<pid_t>(std::stoi(name));
    }
    return 0;
}

// Gone, or a zombie that nobody has reaped yet.
bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return !stat || close == std::string::npos || text.compare(close + 2, 1, "Z") == 0;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The viewable top-level window named "Welmora".
xcb_window_t findMainWindow(xcb_connection_t* c, xcb_window_t root)
{
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        auto* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (viewable && windowName(c, children[i]) == "Welmora")
            found = children[i];
    }
    free(tree);
    return found;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : 0;
    free(reply);
    return value;
}

class HostWindowCloseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            GTEST_SKIP() << "Xvfb is not installed";
        // Xvfb picks a free display and writes its number into the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // -noreset: without it the server resets when its last client leaves and writes its number
        // into the pipe again, which fails once the pipe is closed and ends the server.
        m_server = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                          "1280x800x24", "-nolisten", "tcp", "-noreset"},
                         {}, fds[1]);
        close(fds[1]);
        // The server writes the number and its newline in two writes: read up to the newline before
        // closing the pipe, or the second write fails and ends the server.
        std::string number;
        while (number.find('\n') == std::string::npos) {
            pollfd ready{fds[0], POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 30000), 1) << "Xvfb did not start";
            char chunk[16] = {};
            const auto got = read(fds[0], chunk, sizeof chunk);
            ASSERT_GT(got, 0) << "Xvfb ended before naming its display";
            number.append(chunk, static_cast<std::size_t>(got));
        }
        close(fds[0]);
        m_display = ":" + std::to_string(std::atoi(number.c_str()));

        char folder[] = "/tmp/welmora-close-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_root = folder;
        std::filesystem::create_directories(m_root + "/appdata");
        std::ofstream(m_root + "/appdata/settings.ini")
            << "[General]\n"
               "auth.session=\"{\\\"loggedIn\\\":true,\\\"phoneNumber\\\":\\\"13800138000\\\","
               "\\\"deviceNo\\\":\\\"D1\\\",\\\"loggedInAt\\\":1709773500000}\"\n"
               "settings.privacy.agreed=true\n";
        m_x = xcb_connect(m_display.c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(m_x), 0);
    }

    void TearDown() override
    {
        if (m_app > 0 && waitFor(m_app, std::chrono::milliseconds(0)) == -1) {
            kill(m_app, SIGKILL);
            waitpid(m_app, nullptr, 0);
        }
        if (m_x)
            xcb_disconnect(m_x);
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }

    // Starts the program and returns its main window once it is on screen and has drawn.
    xcb_window_t startProgram()
    {
        std::vector<std::string> env = {
            "PATH=/usr/bin:/bin",        "DISPLAY=" + m_display,
            "QT_QPA_PLATFORM=xcb",       "WELMORA_DATA_ROOT=" + m_root,
            "XDG_RUNTIME_DIR=" + m_root, "WELMORA_BACKEND_URL=" + welmora::test::closedBackendUrl()};
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        m_app = spawn({WELMORA_HOST_PATH}, env);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        const auto end = Clock::now() + std::chrono::seconds(60);
        xcb_window_t window = 0;
        while (!window && Clock::now() < end && waitFor(m_app, std::chrono::milliseconds(20)) == -1)
            window = findMainWindow(m_x, root);
        // Time for the first frames; nothing is asserted about it.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        return window;
    }

    pid_t m_server = -1;
    pid_t m_app = -1;
    std::string m_display;
    std::string m_root;
    xcb_connection_t* m_x = nullptr;
};

TEST_F(HostWindowCloseTest, ClosingTheMainWindowEndsTheProcess)
{
    const xcb_window_t window = startProgram();
    ASSERT_NE(window, 0u) << "no main window";
    // What a window manager's close button sends.
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = atom(m_x, "WM_PROTOCOLS");
    close.data.data32[0] = atom(m_x, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    xcb_flush(m_x);
    const auto closed = Clock::now();
    const int code = waitFor(m_app, std::chrono::seconds(20));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closed).count();
    EXPECT_EQ(code, 0);
    RecordProperty("closeToExitMs", static_cast<int>(ms));
    std::printf("close -> exit: %lld ms\n", static_cast<long long>(ms));
}

TEST_F(HostWindowCloseTest, AMainWindowDestroyedBehindItsBackEndsTheProcess)
{
    const xcb_window_t window = startProgram();
    ASSERT_NE(window, 0u) << "no main window";
    xcb_destroy_window(m_x, window);
    xcb_flush(m_x);
    const auto destroyed = Clock::now();
    const int code = waitFor(m_app, std::chrono::seconds(20));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - destroyed).count();
    EXPECT_EQ(code, 0) << "the process ran on without its window";
    std::printf("destroyed -> exit: %lld ms\n", static_cast<long long>(ms));
}

// The spare child process that the program starts after its first frame shows no window, and it ends with
// the program: when the main window is closed, and when the main process is killed without its clean-up.
TEST_F(HostWindowCloseTest, TheSpareShowsNoWindowAndEndsWithTheMainProcess)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "main process killed" : "main window closed");
        const xcb_window_t window = startProgram();
        ASSERT_NE(window, 0u) << "no main window";
        pid_t spare = 0;
        ASSERT_TRUE(waitUntil([&] { return (spare = spareOf(m_app)) != 0; }, std::chrono::seconds(20)));
        // Time for the spare to load and wait; it maps nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        EXPECT_EQ(viewableWindows(m_x, root), 1);
        EXPECT_FALSE(ended(spare));
        if (killed) {
            kill(m_app, SIGKILL);
        } else {
            xcb_client_message_event_t close{};
            close.response_type = XCB_CLIENT_MESSAGE;
            close.format = 32;
            close.window = window;
            close.type = atom(m_x, "WM_PROTOCOLS");
            close.data.data32[0] = atom(m_x, "WM_DELETE_WINDOW");
            close.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(m_x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
            xcb_flush(m_x);
        }
        const int code = waitFor(m_app, std::chrono::seconds(20));
        EXPECT_EQ(code, killed ? 128 + SIGKILL : 0);
        m_app = -1;
        EXPECT_TRUE(waitUntil([&] { return ended(spare); }, std::chrono::seconds(5)))
            << "the spare outlived its main process";
    }
}

} // namespace
} // namespace welmora
