// Starts the real host program with the arguments of each case, off screen.
#include "cli/process_runner.h"
#include "support/closed_port.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace welmora {
namespace {

// The host runs with a cleared environment; a sanitizer build still needs its options (leak checks
// are off there, since Qt's font libraries keep their caches until exit).
std::vector<std::string> sanitizerOptions()
{
    std::vector<std::string> options;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            options.push_back(std::string(name) + "=" + value);
    return options;
}

testing::ProcessResult runHost(const std::vector<std::string>& args, const std::string& env)
{
    // The probe quits the main window after its first frame; a child is told that its main window is
    // gone (an unreachable channel), which makes it report its route and close.
    std::vector<std::string> command = {
        "-i", "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen",
        "WELMORA_DATA_ROOT=" + std::string(std::getenv("WELMORA_DATA_ROOT") ? std::getenv("WELMORA_DATA_ROOT")
                                                                            : "/tmp/welmora-host-test"),
        env};
    const auto options = sanitizerOptions();
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(WELMORA_HOST_PATH);
    command.insert(command.end(), args.begin(), args.end());
    return testing::runProcess("/usr/bin/env", command);
}

TEST(HostRouting, MainAndChildModes)
{
    const std::string probe = "WELMORA_STARTUP_PROBE=1";
    const std::string orphan = "WELMORA_CHANNEL_SERVER=/nonexistent/welmora-test";
    const struct
    {
        std::vector<std::string> args;
        std::string env;
        const char* expected;
    } cases[] = {
        {{}, probe, "[启动] 首帧 main"},
        {{"/home/user/报价单.csv"}, probe, "[启动] 首帧 main"},
        {{"multi_window", "window-3", ""}, orphan, "[窗口] 子窗口 id=window-3 route=（空页面）"},
        {{"multi_window", "window-4", "[1,2]"}, orphan, "[窗口] 子窗口 id=window-4 route=（空页面）"},
        {{"multi_window", "window-5", R"({"route":"no_such_window","data":{}})"},
         orphan,
         "[窗口] 子窗口 id=window-5 route=no_such_window（空页面）"},
        {{"multi_window"}, orphan, "[窗口] 子窗口 id= route=（空页面）"},
    };
    for (const auto& c : cases) {
        const auto r = runHost(c.args, c.env);
        SCOPED_TRACE(c.args.empty() ? std::string("<none>") : c.args.front());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE((r.out + r.err).find(c.expected), std::string::npos) << r.out << r.err;
    }
}

TEST(HostRouting, ProbeWaitsForTheCalculatorThenTimesTheParameterWindow)
{
    // Consent given and a session logged in, so that the main window shows the calculator.
    char folder[] = "/tmp/welmora-probe-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root = folder;
    std::filesystem::create_directories(root + "/appdata");
    std::ofstream(root + "/appdata/settings.ini")
        << "[General]\n"
           "auth.session=\"{\\\"loggedIn\\\":true,\\\"phoneNumber\\\":\\\"13800138000\\\","
           "\\\"deviceNo\\\":\\\"D1\\\",\\\"loggedInAt\\\":1709773500000}\"\n"
           "settings.privacy.agreed=true\n";
    // Bounded: a probe that never sees its frame would keep the window open.
    std::vector<std::string> command = {"60",
                                        "/usr/bin/env",
                                        "-i",
                                        "PATH=/usr/bin:/bin",
                                        "QT_QPA_PLATFORM=offscreen",
                                        "WELMORA_DATA_ROOT=" + root,
                                        "XDG_RUNTIME_DIR=" + root,
                                        "WELMORA_BACKEND_URL=" + test::closedBackendUrl(),
                                        "WELMORA_STARTUP_PROBE=formulaPage",
                                        "WELMORA_CHILD_PROBE=parameter_settings"};
    const auto options = sanitizerOptions();
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(WELMORA_HOST_PATH);
    const auto r = testing::runProcess("/usr/bin/timeout", command);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const auto main = r.out.find("[启动] 首帧 formulaPage ");
    const auto child = r.out.find("[启动] 首帧 parameter_settings ");
    ASSERT_NE(main, std::string::npos) << r.out << r.err;
    ASSERT_NE(child, std::string::npos) << r.out << r.err;
    EXPECT_LT(main, child);
    // scripts/bench reads the window's processor time beside the wall time from the same line.
    const std::string line = r.out.substr(child, r.out.find('\n', child) - child);
    EXPECT_TRUE(std::regex_match(
        line, std::regex(R"(\[启动\] 首帧 parameter_settings [0-9.]+ ms 处理器 [0-9.]+ ms)")))
        << line;
}

TEST(HostRouting, MissingLibraryIsReported)
{
    // A copy of the host without its data folder cannot find the library.
    const std::string copy = "/tmp/welmora-host-alone";
    ASSERT_EQ(std::system(("mkdir -p " + copy + " && cp " WELMORA_HOST_PATH " " + copy + "/").c_str()), 0);
    const auto r = testing::runProcess(copy + "/tolvek_app", {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("data/app.so"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

} // namespace
} // namespace welmora
