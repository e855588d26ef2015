#include "core/box/parameter_form_value.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

ParameterFormValue stored(const char* json, int tab, bool saveDefault = true)
{
    return ParameterFormValue::valueFromJson(Json::parse(json), saveDefault, tab);
}

TEST(ParameterFormValue, WindowFormRoundTripKeepsOrderAndNulls)
{
    ParameterFormValue v;
    v.totalLengthLimit = "250";
    v.ear = "4";
    v.continuousCrease = true;
    v.userName = "张三";
    v.saveToRecord = true;
    const Json j = v.toJson();
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    const std::vector<std::string> expected = {
        "totalLengthLimit", "length",           "width",     "height",   "ear",         "waste",
        "totalWidthLimit",  "continuousCrease", "jointType", "userName", "displayUnit", "boxType",
        "spareParam",       "saveToRecord"};
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(j["length"].is_null());
    const auto back = ParameterFormValue::fromJson(j);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, v);
}

TEST(ParameterFormValue, FromJsonIsStrict)
{
    const auto missing = ParameterFormValue::fromJson(Json::parse(R"({"ear": " 4 ", "displayUnit": "M"})"));
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing->ear, " 4 "); // no trimming
    EXPECT_EQ(missing->displayUnit, LengthUnit::m);
    EXPECT_EQ(missing->boxType, "普通");
    EXPECT_FALSE(missing->saveToRecord);
    EXPECT_FALSE(missing->continuousCrease.has_value());

    for (const char* bad : {R"({"ear": 4})", R"({"continuousCrease": "true"})", R"({"saveToRecord": 1})",
                            R"({"boxType": []})"}) {
        EXPECT_FALSE(ParameterFormValue::fromJson(Json::parse(bad)).ok()) << bad;
    }
}

TEST(ParameterFormValue, FromDynamicRejectsNonObjects)
{
    for (const char* value : {"[1, 2]", "\"text\"", "3", "null"}) {
        const auto result = ParameterFormValue::fromDynamic(Json::parse(value));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "参数窗口返回结果不是对象");
    }
    EXPECT_TRUE(ParameterFormValue::fromDynamic(Json::object()).ok());
}

TEST(ParameterFormValue, StoredFormWritesEmptyTextsAndUpdatedAt)
{
    ParameterFormValue v;
    v.ear = "4";
    const Json j = v.valueToJson(1700000000000);
    EXPECT_EQ(j["length"], "");
    EXPECT_EQ(j["continuousCrease"], false);
    EXPECT_EQ(j["updatedAt"], 1700000000000);
    EXPECT_EQ(std::prev(j.end()).key(), "updatedAt");
}

TEST(ParameterFormValue, ValueFromJsonLenientDefaults)
{
    const ParameterFormValue v = stored("{}", kCartonTab, false);
    EXPECT_EQ(v.totalLengthLimit, "250");
    EXPECT_EQ(v.totalWidthLimit, "250");
    EXPECT_EQ(v.length, "");
    EXPECT_EQ(v.jointType, "0");
    EXPECT_EQ(v.spareParam, "0");
    EXPECT_EQ(v.displayUnit, LengthUnit::cm);
    EXPECT_EQ(v.boxType, "普通");
    EXPECT_EQ(v.continuousCrease, true);
    EXPECT_FALSE(v.saveToRecord);

    const ParameterFormValue typed =
        stored(R"({"ear": 5, "waste": 0.5, "userName": true, "displayUnit": " Inch ", "length": null})", 1);
    EXPECT_EQ(typed.ear, "5");
    EXPECT_EQ(typed.waste, "0.5");
    EXPECT_EQ(typed.userName, "true");
    EXPECT_EQ(typed.displayUnit, LengthUnit::inch);
    EXPECT_EQ(typed.length, "");
}

TEST(ParameterFormValue, SaveToRecordAndContinuousCrease)
{
    const struct
    {
        const char* json;
        bool save;
        bool crease;
    } cases[] = {
        {R"({"saveToRecord": "yes"})", true, true},
        {R"({"saveToRecord": "true"})", true, true},
        {R"({"saveToRecord": false})", false, true},
        {R"({"connection": "0"})", true, false},
        {R"({"connection": 2})", true, true},
        {R"({"connection": null})", true, false},
        {R"({"connection": "abc"})", true, false},
        {R"({"continuousCrease": "true", "connection": 0})", true, true},
        {R"({"continuousCrease": "no"})", true, false},
        {R"({"continuousCrease": false, "connection": 1})", true, false},
    };
    for (const auto& c : cases) {
        const ParameterFormValue v = stored(c.json, kCartonTab, true);
        EXPECT_EQ(v.saveToRecord, c.save) << c.json;
        EXPECT_EQ(v.continuousCrease, c.crease) << c.json;
    }
}

TEST(ParameterFormValue, LegacyDefaultsAreUpgraded)
{
    const ParameterFormValue board =
        stored(R"({"ear": "8", "waste": "4", "continuousCrease": false})", kBoardTab);
    EXPECT_EQ(board.ear, "4.0");
    EXPECT_EQ(board.waste, "0.4");
    EXPECT_EQ(board.continuousCrease, false); // only a missing choice becomes true

    const ParameterFormValue carton = stored(R"({"ear": "8", "waste": "4"})", kCartonTab);
    EXPECT_EQ(carton.ear, "8");
    EXPECT_EQ(carton.waste, "4");

    const ParameterFormValue limits = stored(R"({"totalLengthLimit": "150", "totalWidthLimit": " 150 "})", 1);
    EXPECT_EQ(limits.totalLengthLimit, "250");
    EXPECT_EQ(limits.totalWidthLimit, "250");
    const ParameterFormValue kept = stored(R"({"totalLengthLimit": "150", "totalWidthLimit": "200"})", 1);
    EXPECT_EQ(kept.totalLengthLimit, "150");
    EXPECT_EQ(kept.totalWidthLimit, "200");

    ParameterFormValue direct;
    direct.ear = "8.00001";
    direct.waste = "4";
    const ParameterFormValue upgraded = normalizeParameterDefaultsForTab(direct, kBoardTab);
    EXPECT_EQ(upgraded.ear, "4.0");
    EXPECT_EQ(upgraded.continuousCrease, true);
    EXPECT_TRUE(isPaperLegacyDefaultCombo(0, 8.00009, 3.99991));
    EXPECT_FALSE(isPaperLegacyDefaultCombo(0, 8.0002, 4));
    EXPECT_FALSE(isPaperLegacyDefaultCombo(1, 8, 4));
}

TEST(ParameterFormValue, ConvertUnit)
{
    ParameterFormValue v = defaultParameterValue(kBoardTab);
    v.ear = "4";
    v.length = std::nullopt;
    const ParameterFormValue m = convertParameterValueUnit(v, LengthUnit::cm, LengthUnit::m);
    EXPECT_EQ(m.ear, "0.040");
    EXPECT_EQ(m.length, "");
    EXPECT_EQ(m.jointType, "0");
    EXPECT_EQ(m.spareParam, "0.000");
    EXPECT_EQ(m.totalLengthLimit, "2.500");
    EXPECT_EQ(m.displayUnit, LengthUnit::m);
    EXPECT_EQ(convertParameterValueUnit(v, LengthUnit::cm, LengthUnit::cm), v);
}

} // namespace
} // namespace welmora
