// `welmora calc` with a board grade and a stack, as a real process: the worked grades and strength
// figures, a grade from the library of a real database file, and the usage errors that name their fault.
#include "cli/process_runner.h"
#include "core/base/json.h"
#include "core/units/decimal.h"
#include "storage/app_database.h"
#include "storage/grade_library_store.h"
#include "support/temp_database.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace welmora {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kBox = {"--length", "60", "--width", "40", "--height", "30"};

testing::ProcessResult calc(const std::vector<std::string>& extra)
{
    std::vector<std::string> args = {"calc"};
    args.insert(args.end(), kBox.begin(), kBox.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return testing::runProcess(WELMORA_CLI_PATH, args);
}

Json calcJson(const std::vector<std::string>& extra)
{
    const auto r = calc(extra);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.exitCode == 0 ? Json::parse(r.out) : Json::object();
}

// A member to the given decimals, "null" when it is null.
std::string fixed(const Json& j, const char* member, int decimals)
{
    return j[member].is_null() ? "null" : formatFixed(j[member].get<double>(), decimals);
}

const char* const kGradeMembers[] = {"grade",     "boardGsm",    "materialPerM2", "boardPricePerM2",
                                     "caliperMm", "boxWeightKg", "orderWeightKg", "ect",
                                     "bct",       "requiredBct", "safetyFactor"};

TEST(CalcGrade, MembersFollowTheCalculatorsOwnInOrder)
{
    const Json plain = calcJson({});
    std::vector<std::string> keys;
    for (const auto& item : plain.items())
        keys.push_back(item.key());
    // The width fit's "deckleFit" follows the grade members.
    ASSERT_EQ(keys.size(), 14u + std::size(kGradeMembers) + 1);
    EXPECT_EQ(keys.back(), "deckleFit");
    EXPECT_EQ(keys[13], "limitMessage");
    for (std::size_t i = 0; i < std::size(kGradeMembers); ++i) {
        EXPECT_EQ(keys[14 + i], kGradeMembers[i]);
        EXPECT_TRUE(plain[kGradeMembers[i]].is_null()) << kGradeMembers[i];
    }
    // A grade and a stack fill them; a refused calculation keeps only what does not depend on the box.
    const auto refused = calc({"--layers", "170/120C/170", "--quantity", "0"});
    ASSERT_EQ(refused.exitCode, 1) << refused.err;
    const Json j = Json::parse(refused.out);
    EXPECT_EQ(j["grade"], "170/120C/170");
    EXPECT_EQ(fixed(j, "boardGsm", 2), "514.00");
    for (const char* member : {"boxWeightKg", "orderWeightKg", "bct", "requiredBct", "safetyFactor"})
        EXPECT_TRUE(j[member].is_null()) << member;
}

// The worked grades: each figure to the decimals it is quoted with.
TEST(CalcGrade, WorkedGradesThroughTheProgram)
{
    const struct
    {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::pair<const char*, std::string>> figures; // member → "decimals:text"
    } cases[] = {
        {"three layers, C 1.50, price filled in",
         {"--layers", "170@5000/120C@3000/170@4000", "--tuf", "C=1.50"},
         {{"materialPerM2", "2:2.07"},
          {"boardPricePerM2", "4:3.1846"},
          {"boardGsm", "2:520.00"},
          {"caliperMm", "1:3.8"},
          {"total", "2:457.36"},
          {"ect", "null"},
          {"bct", "null"}}},
        {"five layers, repeated --tuf",
         {"--layers", "300@5200/180A@2250/180@1700/180B@2250/280@2500", "--tuf", "A=1.59", "--tuf", "B=1.36"},
         {{"materialPerM2", "5:3.76075"},
          {"boardPricePerM2", "4:5.7858"},
          {"caliperMm", "1:7.6"},
          {"total", "2:830.93"}}},
        {"the same, comma separated",
         {"--layers", "300@5200/180A@2250/180@1700/180B@2250/280@2500", "--tuf", "A=1.59,B=1.36"},
         {{"boardPricePerM2", "4:5.7858"}}},
        {"a typed price wins",
         {"--layers", "170@5000/120C@3000/170@4000", "--price", "2"},
         {{"boardPricePerM2", "4:3.1569"}, {"total", "3:287.232"}}},
        {"default C, weight of the 204 × 70.4 cm blank",
         {"--layers", "170/120C/170"},
         {{"boardGsm", "2:514.00"},
          {"boxWeightKg", "4:0.7382"},
          {"orderWeightKg", "2:73.82"},
          {"materialPerM2", "null"},
          {"boardPricePerM2", "null"},
          {"total", "3:143.616"}}},
        {"McKee with a measured ECT and caliper, K 1.65",
         {"--ect", "5000", "--caliper", "4", "--gross-kg", "10", "--stack-height", "2.5", "--k", "1.65"},
         {{"bct", "2:2625.14"}, {"requiredBct", "1:1185.8"}, {"safetyFactor", "2:3.65"}, {"grade", "null"}}},
        {"K from 45 days of storage",
         {"--ect", "5000", "--caliper", "4", "--gross-kg", "10", "--stack-height", "2.5", "--storage-days",
          "45"},
         {{"requiredBct", "1:1185.8"}, {"safetyFactor", "2:3.65"}}},
        {"K 1.6 without a storage time",
         {"--ect", "5000", "--caliper", "4", "--gross-kg", "10", "--stack-height", "2.5"},
         {{"requiredBct", "1:1149.9"}}},
        {"edge crush from the ring crush of every layer",
         {"--layers", "170@5000:300/120C@3000:180/170@4000:280"},
         {{"ect", "2:5532.89"}, {"caliperMm", "1:3.8"}, {"bct", "2:2831.37"}, {"requiredBct", "null"}}},
        {"the measured ECT and caliper replace the grade's",
         {"--layers", "170@5000:300/120C@3000:180/170@4000:280", "--ect", "5000", "--caliper", "4"},
         {{"ect", "0:5000"}, {"caliperMm", "1:4.0"}, {"bct", "2:2625.14"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Json j = calcJson(c.options);
        for (const auto& [member, expected] : c.figures) {
            if (expected == "null") {
                EXPECT_TRUE(j[member].is_null()) << member << ": " << j[member];
                continue;
            }
            const int decimals = expected[0] - '0';
            EXPECT_EQ(fixed(j, member, decimals), expected.substr(2)) << member;
        }
    }
}

TEST(CalcGrade, GradeFromTheLibraryFollowsItsPapers)
{
    const support::TempDir temp;
    const fs::path& folder = temp.path();
    const fs::path db = temp.file("quendra.db");
    {
        AppDatabase database(db);
        GradeLibraryStore(database).papers(); // a first start: the starter library
    }
    const auto picked = calcJson({"--grade", "K=A 三层C", "--db", db.string()});
    EXPECT_EQ(picked["grade"], "K=A 三层C");
    EXPECT_EQ(fixed(picked, "boardPricePerM2", 4), "4.0946");
    EXPECT_EQ(fixed(picked, "total", 2), formatFixed(143.616 * picked["boardPricePerM2"].get<double>(), 2));
    EXPECT_EQ(fixed(picked, "boardGsm", 2), "628.00"); // 250 + 140 × 1.45 + 175

    // A new price of K250 reaches the grade; the library's flutes can be overridden for one run.
    {
        AppDatabase database(db);
        const GradeLibraryStore library(database);
        for (const LibraryPaper& p : library.papers()) {
            if (p.paper.name == "K250")
                library.updatePaper(p.id, {"K250", 250, 6500, {}});
        }
    }
    const auto repriced = calcJson({"--grade", "K=A 三层C", "--db", db.string(), "--tuf", "C=1.5"});
    // (250 × 6500 + 140 × 3000 × 1.5 + 175 × 4300) / 10⁶ ÷ 0.65
    EXPECT_EQ(fixed(repriced, "boardPricePerM2", 4), "4.6269");

    const auto unknown = calc({"--grade", "没有的材质", "--db", db.string()});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("材质库中没有名为 没有的材质 的材质"), std::string::npos) << unknown.err;
    const auto missingFile = calc({"--grade", "K=A 三层C", "--db", (folder / "none.db").string()});
    EXPECT_EQ(missingFile.exitCode, 1);
    EXPECT_FALSE(fs::exists(folder / "none.db"));
}

TEST(CalcGrade, UsageErrorsNameTheirFault)
{
    const struct
    {
        std::vector<std::string> options;
        const char* mentions;
    } cases[] = {
        {{"--layers", "170@5000/120@3000/170@4000"}, "第2层应为瓦楞层"},
        {{"--layers", "170@5000/120C@3000/17o@4000"}, "第3层：楞型 O 不在楞型表中（A、C、B、E、F）"},
        {{"--layers", "170/120C@x/170"}, "第2层「120C@x」：吨价「x」不是数字"},
        {{"--layers", "170/12,0C/170"}, "第2层「12,0C」：克重「12,0」不是数字"},
        {{"--layers", "170/120G/170"}, "第2层：楞型 G 不在楞型表中"},
        {{"--layers", "170/120C"}, "第2层是瓦楞层，其后缺少里纸"},
        {{"--layers", "170//170"}, "第2层为空"},
        {{"--layers", "170/120C/170", "--tuf", "C:1.5"}, "楞率「C:1.5」应写成 楞型=楞率"},
        {{"--layers", "170/120C/170", "--tuf", "C=0.5"}, "C 楞的楞率应在 1 到 3 之间"},
        {{"--tuf", "C=1.5"}, "--tuf"},
        {{"--grade", "K=A 三层C"}, "--db"},
        {{"--grade", "x", "--layers", "170/120C/170", "--db", "x.db"}, "--layers"},
        {{"--ect", "many"}, "--ect"},
        {{"--caliper", "0"}, "--caliper"},
        {{"--gross-kg", "10"}, "--stack-height"},
        {{"--gross-kg", "10", "--stack-height", "2.5", "--k", "2", "--storage-days", "40"}, "--storage-days"},
        {{"--gross-kg", "10", "--stack-height", "2.5", "--k", "0.5"}, "--k"},
        {{"--gross-kg", "10", "--stack-height", "0.2"}, "堆码高度应高于一个箱子的高度"},
    };
    for (const auto& c : cases) {
        const auto r = calc(c.options);
        EXPECT_EQ(r.exitCode, 2) << c.mentions << r.out;
        EXPECT_EQ(r.out, "") << c.mentions;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

} // namespace
} // namespace welmora
