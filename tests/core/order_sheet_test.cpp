// The order sheet's texts: crease lists, row cells, the preview payload, its reading in the preview
// window, and where that window opens.
#include "core/order_preview_geometry.h"
#include "core/order_sheet.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

RecordValues carton(std::string boxType, double width, double height, double edge)
{
    RecordValues r;
    r.id = "1";
    r.boxType = std::move(boxType);
    r.length = 30;
    r.width = width;
    r.height = height;
    r.edge = edge;
    r.expandSize = 102.5;
    r.cutSize = 31;
    r.quantity = 100;
    r.material = "K=K";
    return r;
}

TEST(OrderSheet, VerticalCreasePerStyleAndUnit)
{
    const struct
    {
        const char* boxType;
        double width, height, edge;
        const char* unit;
        const char* expected;
    } cases[] = {
        {"半包箱型", 20, 10, 0.5, "cm", "10.3-10-10.3"}, // 10.25 rounds away from zero
        {"天地盖", 20, 5, 0.4, "cm", "5-20.4-5"},           {"有底无盖", 20, 10, 0, "cm", "10-20"},
        {"全包箱型", 20, 10, 0.5, "cm", "20.3-10-20.3"},    {"普通/平包箱型1", 20, 10, 0, "cm", "10-10-10"},
        {"  天地盖  ", 20, 5, 0.4, "m", "0.05-0.204-0.05"}, {"有底无盖", 25.4, 12.7, 0, "inch", "5-10"},
        {"", 20, 10, 1, "英寸", "4.13-3.94-4.13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.boxType) + " " + c.unit);
        EXPECT_EQ(computeVerticalCrease(carton(c.boxType, c.width, c.height, c.edge), c.unit), c.expected);
    }
}

TEST(OrderSheet, RowCellsInEachUnit)
{
    RecordValues r = carton("半包箱型", 20, 10, 0.5);
    r.note = "  加急 ";
    r.quantity = 99.6;
    const struct
    {
        const char* unit;
        std::vector<std::string> cells;
    } cases[] = {
        {"cm", {"30cm*20cm*10cm", "102.5cm*31cm", "10.3-10-10.3", "10cm", "K=K", "100", "加急"}},
        {"m", {"0.3m*0.2m*0.1m", "1.025m*0.31m", "0.103-0.1-0.103", "0.1m", "K=K", "100", "加急"}},
        {"inch",
         {"11.81inch*7.87inch*3.94inch", "40.35inch*12.2inch", "4.04-3.94-4.04", "3.94inch", "K=K", "100",
          "加急"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(orderRowCells(r, c.unit), c.cells);
    }
    r.note.reset();
    r.quantity = 0.4;
    EXPECT_EQ(orderRowCells(r, "cm")[5], "0");
    EXPECT_EQ(orderRowCells(r, "cm")[6], "");
}

TEST(OrderSheet, PreviewPayloadMembersInOrder)
{
    RecordValues hidden = carton("天地盖", 20, 5, 0.4);
    hidden.id = "2";
    const std::vector<RecordItem> rows = {RecordItem(carton("半包箱型", 20, 10, 0.5), "m", true),
                                          RecordItem(hidden, "m", true)};
    const struct
    {
        OrderNames names;
        const char* title;
        const char* supplier;
    } cases[] = {
        {{"", ""}, "XXX纸板订购单", "XXX"},
        {{"宏达纸业", "王记"}, "王记纸板订购单", "宏达纸业"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const Json payload = buildOrderPreviewPayload(rows, "m", c.names, "2024-03-07 09:05");
        std::vector<std::string> keys;
        for (const auto& [key, value] : payload.items())
            keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"title", "displayName", "supplier", "unitLabel", "now",
                                                  "header", "rows"}));
        EXPECT_EQ(payload["title"], c.title);
        EXPECT_EQ(payload["displayName"], c.names.displayName);
        EXPECT_EQ(payload["supplier"], c.supplier);
        EXPECT_EQ(payload["unitLabel"], "m");
        EXPECT_EQ(payload["now"], "2024-03-07 09:05");
        EXPECT_EQ(payload["header"].get<std::vector<std::string>>(), orderSheetHeader());
        ASSERT_EQ(payload["rows"].size(), 2u);
        EXPECT_EQ(payload["rows"][0][0], "0.3m*0.2m*0.1m");
        EXPECT_EQ(payload["rows"][1][2], "0.05-0.204-0.05");
    }
    EXPECT_EQ(buildOrderPreviewPayload({}, "厘米", {}, "")["rows"], Json::array());
}

TEST(OrderSheet, NamesInTheirStoredAndWindowForms)
{
    const Json stored = orderNamesSettingsJson({"宏达", "王记"});
    EXPECT_EQ(stored.dump(), R"({"displayName":"王记","supplierName":"宏达"})");
    EXPECT_EQ(orderNamesFromSettings(stored), (OrderNames{"宏达", "王记"}));
    EXPECT_EQ(orderNamesWindowJson({"宏达", "王记"}).dump(),
              R"({"supplierName":"宏达","displayName":"王记"})");

    const struct
    {
        const char* json;
        OrderNames settings;
        OrderNames window;
    } cases[] = {
        {R"({})", {"", ""}, {"", ""}},
        {R"({"supplierName":null})", {"", ""}, {"", ""}},
        {R"({"supplierName":12,"displayName":"李"})", {"12", "李"}, {"", "李"}},
        {R"([1,2])", {"", ""}, {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(orderNamesFromSettings(Json::parse(c.json)), c.settings);
        EXPECT_EQ(orderNamesFromWindowData(Json::parse(c.json)), c.window);
    }
}

TEST(OrderSheet, PreviewWindowReadsItsArgumentText)
{
    const OrderSheet defaults;
    EXPECT_EQ(defaults.title, "纸板订购单");
    EXPECT_EQ(defaults.header.size(), 7u);

    const struct
    {
        const char* argText;
        const char* title;
        const char* supplier;
        const char* stored;
        const char* unit;
        std::size_t headerCells;
        std::size_t rows;
    } cases[] = {
        {R"({"route":"order_preview","data":{"title":"王记纸板订购单","supplier":"XXX","unitLabel":"m",
             "rows":[["a","b"],["c"]]}})",
         "王记纸板订购单", "XXX", "XXX", "m", 7, 2},
        {R"({"route":"order_preview","data":{}})", "纸板订购单", "XXX", "", "cm", 7, 0},
        {R"({"title":null,"supplier":"宏达","header":["甲","乙"],"rows":null})", "纸板订购单", "宏达", "宏达",
         "cm", 2, 0},
        {R"({"route":"order_preview","data":[1],"title":"外层"})", "外层", "XXX", "", "cm", 7, 0},
        {"not json", "纸板订购单", "XXX", "", "cm", 7, 0},
        {"[]", "纸板订购单", "XXX", "", "cm", 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argText);
        const OrderSheet sheet = orderSheetFromArgumentText(c.argText);
        EXPECT_EQ(sheet.title, c.title);
        EXPECT_EQ(sheet.supplier, c.supplier);
        EXPECT_EQ(sheet.storedSupplier, c.stored);
        EXPECT_EQ(sheet.unitLabel, c.unit);
        EXPECT_EQ(sheet.header.size(), c.headerCells);
        EXPECT_EQ(sheet.rows.size(), c.rows);
    }
    const OrderSheet mixed = orderSheetFromPayload(Json::parse(R"({"rows":[["a",2,null],"单"],"now":5})"));
    EXPECT_EQ(mixed.rows, (std::vector<std::vector<std::string>>{{"a", "2", ""}, {"单"}}));
    EXPECT_EQ(mixed.now, "5");
}

TEST(OrderPreviewGeometry, SizeLimitsAndPosition)
{
    const struct
    {
        PixelPoint origin;
        PixelSize visible;
        OrderPreviewPlacement expected;
    } cases[] = {
        {{0, 0}, {1920, 1040}, {{790, 900}, {640, 520}, {1920, 1040}, PixelPoint{565, 70}}},
        {{0, 0}, {800, 600}, {{776, 568}, {640, 520}, {800, 600}, PixelPoint{12, 16}}},
        {{100, 40}, {500, 400}, {{476, 368}, {476, 368}, {500, 400}, PixelPoint{112, 56}}},
        {{0, 0}, {20, 30}, {{1, 1}, {1, 1}, {20, 30}, PixelPoint{9, 14}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.visible.width);
        DisplayArea display{{c.visible.width + 10, c.visible.height + 40}, c.origin, c.visible, true};
        EXPECT_EQ(planOrderPreviewWindow(display), c.expected);
    }
    // A display that reports no visible area: its full size, centred on the screen.
    const OrderPreviewPlacement full =
        planOrderPreviewWindow({{1366, 768}, std::nullopt, std::nullopt, true});
    EXPECT_EQ(full.size, (PixelSize{790, 736}));
    EXPECT_EQ(full.maximum, (PixelSize{1366, 768}));
    EXPECT_FALSE(full.position);
    EXPECT_EQ(fallbackOrderPreviewPlacement(),
              (OrderPreviewPlacement{{640, 540}, {600, 500}, {900, 900}, std::nullopt}));
}

TEST(OrderPreviewGeometry, DisplayUnderTheCursor)
{
    const std::vector<DisplayArea> displays = {
        {{1920, 1080}, PixelPoint{0, 0}, PixelSize{1920, 1040}, true},
        {{1280, 1024}, PixelPoint{1920, 0}, PixelSize{1280, 1024}, false},
        {{800, 600}, std::nullopt, std::nullopt, false}, // counts from 0,0 with its full size
    };
    const struct
    {
        PixelPoint cursor;
        int expectedWidth;
    } cases[] = {
        {{0, 0}, 1920},       {{1919, 1039}, 1920}, {{1920, 0}, 1280},
        {{1919, 1040}, 1920}, // below the visible area: no display holds it, the primary one
        {{3200, 10}, 1920},   // right edge exclusive
        {{-5, -5}, 1920},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor.x);
        const auto display = displayUnderCursor(displays, c.cursor);
        ASSERT_TRUE(display);
        EXPECT_EQ(display->size.width, c.expectedWidth);
    }
    EXPECT_EQ(displayUnderCursor({displays[1], displays[2]}, {10, 10})->size.width,
              800); // the one holding it
    EXPECT_FALSE(displayUnderCursor({}, {0, 0}));
}

} // namespace
} // namespace welmora
