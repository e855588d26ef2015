// `welmora fit` and the "deckleFit" member of `welmora calc`, as a real process: the worked fits with their
// exact ties, the plant options, no fit, and the usage errors that name their fault.
#include "cli/process_runner.h"
#include "core/base/json.h"
#include "core/units/decimal.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

testing::ProcessResult run(const std::string& command, const std::vector<std::string>& args)
{
    std::vector<std::string> all = {command};
    all.insert(all.end(), args.begin(), args.end());
    return testing::runProcess(WELMORA_CLI_PATH, all);
}

Json fitJson(const std::vector<std::string>& args, int exitCode = 0)
{
    const auto r = run("fit", args);
    EXPECT_EQ(r.exitCode, exitCode) << r.err;
    EXPECT_EQ(r.err, "");
    return r.exitCode == exitCode ? Json::parse(r.out) : Json::object();
}

std::string fixed(const Json& candidate, const char* member, int decimals)
{
    return formatFixed(candidate[member].get<double>(), decimals);
}

// deckleMm × outs, trim %, A_c, run length.
std::string summary(const Json& c)
{
    return std::to_string(c["deckleMm"].get<int>()) + "×" + std::to_string(c["outs"].get<int>()) + " " +
           fixed(c, "trimCm", 2) + "cm " + fixed(c, "trimPercent", 2) + "% " + fixed(c, "chargedAreaM2", 4) +
           " " + fixed(c, "netAreaM2", 4) + " " + fixed(c, "runLengthM", 2) + "m";
}

TEST(FitCommand, WorkedFitsRankedExactly)
{
    const struct
    {
        std::vector<std::string> args;
        std::vector<std::string> candidates;
    } cases[] = {
        {{"--width", "70.4", "--length", "204", "--quantity", "100"},
         {"2200×3 8.80cm 4.00% 1.4960 1.4362 69.36m", "1500×2 9.20cm 6.13% 1.5300 1.4362 102.00m",
          "2300×3 18.80cm 8.17% 1.5640 1.4362 69.36m", "2400×3 28.80cm 12.00% 1.6320 1.4362 69.36m"}},
        // 210 × 6 and 140 × 4 tie on A_c; 210 runs 173.68 m against 260 m.
        {{"--width", "34", "--length", "104", "--quantity", "1,000"},
         {"2400×7 2.00cm 0.83% 0.3566 0.3536 148.72m", "2100×6 6.00cm 2.86% 0.3640 0.3536 173.68m",
          "1400×4 4.00cm 2.86% 0.3640 0.3536 260.00m", "2500×7 12.00cm 4.80% 0.3714 0.3536 148.72m"}},
        // The same blank typed in metres.
        {{"--unit", "m", "--width", "0.704", "--length", "2.04", "--quantity", "100"},
         {"2200×3 8.80cm 4.00% 1.4960 1.4362 69.36m", "1500×2 9.20cm 6.13% 1.5300 1.4362 102.00m",
          "2300×3 18.80cm 8.17% 1.5640 1.4362 69.36m", "2400×3 28.80cm 12.00% 1.6320 1.4362 69.36m"}},
        // The plant's own widths, no minimum trim and a slitter of two.
        {{"--width", "70.4", "--length", "204", "--quantity", "100", "--deckles", "1400，1600", "--min-trim",
          "0", "--max-outs=2"},
         {"1600×2 19.20cm 12.00% 1.6320 1.4362 102.00m", "1400×1 69.60cm 49.71% 2.8560 1.4362 204.00m"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Json j = fitJson(c.args);
        std::vector<std::string> keys;
        for (const auto& item : j.items())
            keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"best", "candidates"}));
        std::vector<std::string> got;
        for (const Json& candidate : j["candidates"])
            got.push_back(summary(candidate));
        EXPECT_EQ(got, c.candidates);
        EXPECT_EQ(j["best"], j["candidates"][0]);
    }
    const Json best = fitJson({"--width", "70.4", "--length", "204", "--quantity", "100"})["best"];
    std::vector<std::string> members;
    for (const auto& item : best.items())
        members.push_back(item.key());
    EXPECT_EQ(members, (std::vector<std::string>{"deckleMm", "outs", "trimCm", "trimPercent", "chargedAreaM2",
                                                 "netAreaM2", "runLengthM"}));
}

TEST(FitCommand, NoWidthFitsIsAMessage)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--width", "248.1", "--length", "100", "--quantity", "10"},
          std::vector<std::string>{"--width", "150", "--length", "100", "--quantity", "10", "--deckles",
                                   "1400"}}) {
        const Json j = fitJson(args, 1);
        EXPECT_TRUE(j["best"].is_null());
        EXPECT_EQ(j["candidates"], Json::array());
        EXPECT_EQ(j["message"], "裁切宽超过最大门幅");
    }
    const Json zero = fitJson({"--width", "0", "--length", "100", "--quantity", "10"}, 1);
    EXPECT_EQ(zero["message"], "裁切宽和展开长必须为正数");
}

TEST(FitCommand, UsageErrorsNameTheirFault)
{
    const std::vector<std::string> box = {"--width", "70.4", "--length", "204", "--quantity", "100"};
    const struct
    {
        std::vector<std::string> extra;
        bool withBox;
        const char* inError;
    } cases[] = {
        {{"--length", "204", "--quantity", "100"}, false, "--width"},
        {{"--width", "七十", "--length", "204", "--quantity", "100"}, false, "七十"},
        {{"--unit", "ft"}, true, "--unit"},
        {{"--height", "30"}, true, "--height"},
        {{"--deckles", ""}, true, "请填写门幅"},
        {{"--deckles", "1400,abc"}, true, "门幅不是数字：abc"},
        {{"--max-outs", "0"}, true, "最多开数必须是 1 到 50 的整数"},
        {{"--min-trim", "-5"}, true, "最小修边不能为负数"},
        {{"--quantity", "1.5"}, true, "--quantity"},
        {{"--quantity", "0"}, true, "--quantity"},
        {{"--max-outs"}, true, "--max-outs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inError);
        std::vector<std::string> args = c.withBox ? box : std::vector<std::string>{};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = run("fit", args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("welmora fit: ", 0), 0u) << r.err;
    }
    const auto help = run("fit", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--max-outs"), std::string::npos);
}

// `welmora calc` fits the blank it computes: the cut width across, the expanded length along, the pieces
// to order (twice the boxes for a box made in halves).
TEST(CalcDeckleFit, BestFitIsTheLastMember)
{
    const std::vector<std::string> box = {"--length", "60", "--width", "40", "--height", "30"};
    const auto calc = [&](std::vector<std::string> extra, int exitCode) {
        std::vector<std::string> args = box;
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = run("calc", args);
        EXPECT_EQ(r.exitCode, exitCode) << r.err;
        return r.exitCode == exitCode ? Json::parse(r.out) : Json::object();
    };
    // Cut width 40 + 30 + 0.4 = 70.4, expanded (60 + 40) × 2 + 4 = 204, 100 pieces: the first vector.
    const Json plain = calc({}, 0);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.items().begin().key(), "style");
    std::string last;
    for (const auto& item : plain.items())
        last = item.key();
    EXPECT_EQ(last, "deckleFit");
    EXPECT_EQ(summary(plain["deckleFit"]), "2200×3 8.80cm 4.00% 1.4960 1.4362 69.36m");

    // In halves: 104 cm long, 200 pieces run 67 lengths.
    EXPECT_EQ(summary(calc({"--crease", "off"}, 0)["deckleFit"]), "2200×3 8.80cm 4.00% 0.7627 0.7322 69.68m");
    EXPECT_EQ(summary(calc({"--deckles", "1400,1500", "--max-outs", "1"}, 0)["deckleFit"]),
              "1400×1 69.60cm 49.71% 2.8560 1.4362 204.00m");
    EXPECT_TRUE(calc({"--deckles", "700"}, 0)["deckleFit"].is_null());
    EXPECT_TRUE(calc({"--quantity", "0"}, 1)["deckleFit"].is_null());

    const auto bad = run("calc", {"--length", "60", "--width", "40", "--height", "30", "--min-trim", "abc"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("最小修边不是数字：abc"), std::string::npos) << bad.err;
}

} // namespace
} // namespace welmora
