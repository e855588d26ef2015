// `welmora dieline` as a real process: its exit codes, its messages and that a failed or refused write
// leaves nothing behind. The files themselves are read back by tests/cli/dieline_readback.py.
#include "cli/process_runner.h"
#include "core/base/json.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace welmora {
namespace {

namespace fs = std::filesystem;
using testing::runProcess;

class DielineCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder =
            fs::temp_directory_path() / ("welmora-dieline-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::vector<std::string> box(std::vector<std::string> more) const
    {
        std::vector<std::string> args = {"dieline", "--length", "30", "--width", "20", "--height", "15"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
    static std::string read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_folder;
};

TEST_F(DielineCommand, WritesTheFileAndPrintsItsSummary)
{
    const fs::path out = m_folder / "盒子.dxf";
    const auto result =
        runProcess(WELMORA_CLI_PATH, box({"--out", out.string(), "--ear", "4", "--edge", "0.4"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const Json summary = Json::parse(result.out);
    // 普通 in one piece: (L + W) × 2 + E = 104 cm by W + H + edge = 35.4 cm.
    EXPECT_DOUBLE_EQ(summary["widthMm"].get<double>(), 1040);
    EXPECT_DOUBLE_EQ(summary["heightMm"].get<double>(), 354);
    EXPECT_GT(summary["cutLengthM"].get<double>(), 2 * (1.04 + 0.354));
    // Four panel creases across the body and two flap creases along it beside the glue tab, less three
    // slots and the half slot at the tab's crease.
    EXPECT_NEAR(summary["creaseLengthM"].get<double>(), 4 * 0.15 + 2 * (1.04 - 0.04 - 3.5 * 0.006), 1e-9);
    EXPECT_EQ(summary["layers"], Json::parse(R"([{"name":"CUT","colour":7},{"name":"CREASE","colour":3}])"));
    const std::string dxf = read(out);
    EXPECT_NE(dxf.find("AC1009"), std::string::npos);
    EXPECT_EQ(entries(), std::vector<std::string>{"盒子.dxf"});

    // The layers as set, the other variant.
    const auto named =
        runProcess(WELMORA_CLI_PATH, box({"--out", out.string(), "--format", "dxf2000", "--cut-layer",
                                          "KNIFE:1", "--crease-layer", "RILL"}));
    ASSERT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(Json::parse(named.out)["layers"],
              Json::parse(R"([{"name":"KNIFE","colour":1},{"name":"RILL","colour":3}])"));
    const std::string dxf2000 = read(out);
    EXPECT_NE(dxf2000.find("AC1015"), std::string::npos);
    EXPECT_NE(dxf2000.find("\nKNIFE\n"), std::string::npos);
}

TEST_F(DielineCommand, CalculationMessagesExitOneAndUsageErrorsTwoLeavingNothing)
{
    const fs::path out = m_folder / "blank.svg";
    {
        std::ofstream keep(out);
        keep << "earlier file";
    }
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const fs::path missingFolder = m_folder / "no such folder" / "blank.svg";
    const std::vector<Case> cases = {
        {{"dieline", "--length", "20", "--width", "30", "--height", "15", "--out", out.string()},
         1,
         "数据错误：长不能小于宽"},
        {box({"--out", out.string(), "--slot-mm", "0"}), 1, "开槽宽度必须大于 0 mm"},
        // A character beyond U+FFFF has no form in a DXF of R12 or R2000.
        {box({"--out", out.string(), "--cut-layer", "切\xF0\x9F\x98\x80"}), 1, "图层名称不能为空"},
        {box({"--out", out.string(), "--format", "dwg"}), 2, "--format"},
        {box({"--out", out.string(), "--slot-mm", "six"}), 2, "--slot-mm"},
        {box({"--out", out.string(), "--colour", "red"}), 2, "未知选项"},
        // The board is named for its caliper: a grade needs the library it is in.
        {box({"--out", out.string(), "--caliper", "thick"}), 2, "--caliper"},
        {box({"--format", "svg"}), 2, "--out"},
        // A file that cannot be written is exit 1 with the reason, as in every command that writes one.
        {box({"--out", missingFolder.string()}), 1, "文件夹不存在"},
        {box({"--out", m_folder.string()}), 1, "这是一个文件夹"},
    };
    for (const Case& c : cases) {
        const auto result = runProcess(WELMORA_CLI_PATH, c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(read(out), "earlier file") << c.message;
        EXPECT_EQ(entries(), std::vector<std::string>{"blank.svg"}) << c.message;
    }
}

TEST_F(DielineCommand, HelpNamesTheFormats)
{
    const auto result = runProcess(WELMORA_CLI_PATH, {"dieline", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* word : {"dxf2000", "--slot-mm", "--trim-layer", "--grade"})
        EXPECT_NE(result.out.find(word), std::string::npos) << word;
}

} // namespace
} // namespace welmora
