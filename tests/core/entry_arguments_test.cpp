#include "core/desktop/entry_arguments.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(EntryArguments, Modes)
{
    const struct
    {
        std::vector<std::string> args;
        bool child;
        const char* windowId;
        const char* argText;
        const char* route;
        const char* data;
    } cases[] = {
        {{}, false, "", "{}", "", "{}"},
        {{"C:\\报价\\box.csv"}, false, "", "{}", "", "{}"},
        {{"multi_window"}, true, "", "{}", "", "{}"},
        {{"multi_window", "w1", ""}, true, "w1", "{}", "", "{}"},
        {{"multi_window", "w1", "[1, 2]"}, true, "w1", "[1, 2]", "", "{}"},
        {{"multi_window", "w1", "{not json"}, true, "w1", "{not json", "", "{}"},
        {{"multi_window", "w2", R"({"route": 5, "data": []})"},
         true,
         "w2",
         R"({"route": 5, "data": []})",
         "",
         "{}"},
        {{"multi_window", "w3", R"({"route":"name_input","data":{"supplierName":null}})"},
         true,
         "w3",
         R"({"route":"name_input","data":{"supplierName":null}})",
         "name_input",
         R"({"supplierName":null})"},
        // The order preview window decodes its text itself: it must arrive byte for byte.
        {{"multi_window", "w4", "{ \"route\" : \"order_preview\", \"data\" : {\"b\": 1.50, \"a\": \"纸\"} }"},
         true,
         "w4",
         "{ \"route\" : \"order_preview\", \"data\" : {\"b\": 1.50, \"a\": \"纸\"} }",
         "order_preview",
         R"({"b":1.5,"a":"纸"})"},
    };
    for (const auto& c : cases) {
        const EntryArguments e = parseEntryArguments(c.args);
        SCOPED_TRACE(c.args.empty() ? std::string("<none>") : c.args.back());
        EXPECT_EQ(e.childMode, c.child);
        EXPECT_EQ(e.windowId, c.windowId);
        EXPECT_EQ(e.argText, c.argText);
        EXPECT_EQ(e.route, c.route);
        EXPECT_EQ(e.data.dump(), c.data);
    }
}

TEST(EntryArguments, BuildChildArgumentTextKeepsOrder)
{
    Json data = Json::object();
    data["supplierName"] = "甲";
    data["displayName"] = "乙";
    const std::string text = buildChildArgumentText("name_input", data);
    EXPECT_EQ(text, R"({"route":"name_input","data":{"supplierName":"甲","displayName":"乙"}})");
    const EntryArguments e = parseEntryArguments({"multi_window", "w9", text});
    EXPECT_EQ(e.route, "name_input");
    EXPECT_EQ(e.data, data);
}

} // namespace
} // namespace welmora
