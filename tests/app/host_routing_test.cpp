// Starts the real host program with the arguments of each case, off screen.
#include "cli/process_runner.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace welmora {
namespace {

testing::ProcessResult runHost(const std::vector<std::string>& args, const std::string& env)
{
    // The probe quits the main window after its first frame; a child is told that its main window is
    // gone (an unreachable channel), which makes it report its route and close.
    std::vector<std::string> command = {
        "-i",
        "PATH=/usr/bin:/bin",
        "QT_QPA_PLATFORM=offscreen",
        "WELMORA_DATA_ROOT=" + std::string(std::getenv("WELMORA_DATA_ROOT") ? std::getenv("WELMORA_DATA_ROOT")
                                                                            : "/tmp/welmora-host-test"),
        env,
        WELMORA_HOST_PATH};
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
