// The order sheet's texts: crease lists, row cells, the preview payload, its reading in the preview
// window, and where that window opens.
#include "core/desktop/order_preview_geometry.h"
#include "core/documents/order_sheet.h"
#include "core/records/formula_draft.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

RecordValues carton(std::string boxType, double width, double height, double edge, double cut)
{
    RecordValues r;
    r.id = "1";
    r.boxType = std::move(boxType);
    r.length = 30;
    r.width = width;
    r.height = height;
    r.edge = edge;
    r.expandSize = 102.5;
    r.cutSize = cut;
    r.quantity = 100;
    r.material = "K=K";
    r.continuousCrease = true;
    return r;
}

TEST(OrderSheet, VerticalCreaseAddsUpToTheCutWidthInEachUnit)
{
    const struct
    {
        const char* boxType;
        double width, height, edge, cut;
        LengthUnit unit;
        const char* expected;
    } cases[] = {
        // The three styles whose creases used to miss the cut width (30.4 for 40.4, 30.4 for 20.4,
        // creases on a flat sheet).
        {"半包箱型", 20, 10, 0.4, 40.4, LengthUnit::cm, "10.2-10-20.2"},
        {"有底无盖", 20, 10, 0.4, 20.4, LengthUnit::cm, "10-10.4"},
        {"其他", 20, 10, 0.4, 20.4, LengthUnit::cm, "-"},
        // The lid-and-base tray: the walls carry the edge allowance, the base keeps its width.
        {"天地盖", 20, 5, 0.4, 30.4, LengthUnit::cm, "5.2-20-5.2"},
        // 20.25 prints as 20.3 twice, one step more than the cut width 50.5: the last flap gives it back.
        {"全包箱型", 20, 10, 0.5, 50.5, LengthUnit::cm, "20.3-10-20.2"},
        {"普通/平包箱型1", 20, 10, 0, 30, LengthUnit::cm, "10-10-10"},
        {"  天地盖  ", 20, 5, 0.4, 30.4, LengthUnit::m, "0.052-0.2-0.052"},
        {"有底无盖", 25.4, 12.7, 0, 25.4, LengthUnit::inch, "5-5"},
        {"", 20, 10, 1, 31, LengthUnit::inch, "4.13-3.94-4.13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.boxType) + " " + std::string(unitName(c.unit)));
        EXPECT_EQ(computeVerticalCrease(carton(c.boxType, c.width, c.height, c.edge, c.cut), c.unit),
                  c.expected);
    }
}

TEST(OrderSheet, RowCellsInEachUnit)
{
    RecordValues r = carton("半包箱型", 20, 10, 0.5, 40.5);
    r.note = "  加急 ";
    r.quantity = 99.6;
    const struct
    {
        LengthUnit unit;
        std::vector<std::string> cells;
        std::vector<double> crease;
    } cases[] = {
        {LengthUnit::cm,
         {"30cm*20cm*10cm", "102.5cm*40.5cm", "10.3-10-20.2", "10cm", "K=K", "连做", "100", "加急"},
         {10.3, 10, 20.2}},
        {LengthUnit::m,
         {"0.3m*0.2m*0.1m", "1.025m*0.405m", "0.102-0.1-0.203", "0.1m", "K=K", "连做", "100", "加急"},
         {0.102, 0.1, 0.203}},
        {LengthUnit::inch,
         {"11.81inch*7.87inch*3.94inch", "40.35inch*15.94inch", "4.04-3.94-7.96", "3.94inch", "K=K", "连做",
          "100", "加急"},
         {4.04, 3.94, 7.96}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(unitName(c.unit));
        const OrderRow row = orderRow(r, c.unit);
        EXPECT_EQ(row.cells, c.cells);
        ASSERT_EQ(row.crease.size(), c.crease.size());
        for (std::size_t i = 0; i < c.crease.size(); ++i)
            EXPECT_DOUBLE_EQ(row.crease[i], c.crease[i]);
        EXPECT_EQ(orderRowCells(r, c.unit), c.cells);
    }
    r.note.reset();
    r.quantity = 0.4;
    EXPECT_EQ(orderRowCells(r, LengthUnit::cm)[6], "0");
    EXPECT_EQ(orderRowCells(r, LengthUnit::cm)[7], "");
}

// 300 cartons made in two halves each need 600 blanks; one-piece blanks, the flat sheet and the tray
// are ordered as many as the cartons.
TEST(OrderSheet, PiecesToOrderFollowHowTheBoxIsMade)
{
    const struct
    {
        const char* boxType;
        bool continuous;
        double quantity;
        const char* made;
        long long pieces;
    } cases[] = {
        {"普通/平包箱型1", false, 300, "不连做", 600},
        {"普通/平包箱型2", true, 300, "连做", 300},
        {"全包箱型", false, 300, "不连做", 600},
        {"半包箱型", false, 99.6, "不连做", 200},
        {"有底无盖", false, 300, "不连做", 600},
        {"有底无盖", true, 300, "连做", 300},
        {"其他", false, 300, "连做", 300},
        {"天地盖", false, 300, "连做", 300},
        {"天地盖", true, 300, "连做", 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.boxType) + (c.continuous ? " 连做" : " 不连做"));
        RecordValues r = carton(c.boxType, 64, 20, 0.4, 84.4);
        r.length = 88;
        r.continuousCrease = c.continuous;
        r.quantity = c.quantity;
        const OrderRow row = orderRow(r, LengthUnit::cm);
        EXPECT_EQ(row.pieces, c.pieces);
        EXPECT_EQ(row.cells[5], c.made);
        EXPECT_EQ(row.cells[6], std::to_string(c.pieces));
        EXPECT_DOUBLE_EQ(row.areaM2, static_cast<double>(c.pieces) * 102.5 * 84.4 / 10000);
    }
    EXPECT_EQ(orderSheetHeader()[6], "数量（片）");
}

TEST(OrderSheet, PreviewPayloadMembersInOrder)
{
    RecordValues halves = carton("半包箱型", 20, 10, 0.5, 40.5);
    halves.continuousCrease = false;
    halves.quantity = 300;
    RecordValues hidden = carton("天地盖", 20, 5, 0.4, 30.4);
    hidden.id = "2";
    const std::vector<RecordItem> rows = {RecordItem(halves, LengthUnit::m, true),
                                          RecordItem(hidden, LengthUnit::m, true)};
    const struct
    {
        OrderNames names;
        const char* title;
        const char* supplier;
    } cases[] = {
        // No placeholder: the plain title and no supplier.
        {{"", "", ""}, "纸板订购单", ""},
        {{"宏达纸业", "王记", "2026-12-20"}, "王记纸板订购单", "宏达纸业"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const Json payload = buildOrderPreviewPayload(rows, LengthUnit::m, c.names, "2024-03-07 09:05");
        std::vector<std::string> keys;
        for (const auto& [key, value] : payload.items())
            keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"title", "displayName", "supplier", "unitLabel", "now",
                                                  "orderNumber", "deliveryDate", "header", "rows",
                                                  "totalPieces", "totalArea"}));
        EXPECT_EQ(payload["title"], c.title);
        EXPECT_EQ(payload["displayName"], c.names.displayName);
        EXPECT_EQ(payload["supplier"], c.supplier);
        EXPECT_EQ(payload["unitLabel"], "m");
        EXPECT_EQ(payload["now"], "2024-03-07 09:05");
        EXPECT_EQ(payload["orderNumber"], "");
        EXPECT_EQ(payload["deliveryDate"], c.names.deliveryDate);
        EXPECT_EQ(payload["header"].get<std::vector<std::string>>(), orderSheetHeader());
        ASSERT_EQ(payload["rows"].size(), 2u);
        EXPECT_EQ(payload["rows"][0]["cells"][0], "0.3m*0.2m*0.1m");
        EXPECT_EQ(payload["rows"][0]["pieces"], 600);
        EXPECT_EQ(payload["rows"][1]["cells"][2], "0.052-0.2-0.052");
        EXPECT_EQ(payload["rows"][1]["crease"].dump(), "[0.052,0.2,0.052]");
        EXPECT_EQ(payload["rows"][1]["pieces"], 100);
        EXPECT_EQ(payload["totalPieces"], 700);
        // 600 × 1.025 m × 0.405 m + 100 × 1.025 m × 0.304 m = 249.075 + 31.16
        EXPECT_EQ(payload["totalArea"].dump(), "280.24");
    }
    const Json empty = buildOrderPreviewPayload({}, LengthUnit::cm, {}, "");
    EXPECT_EQ(empty["rows"], Json::array());
    EXPECT_EQ(empty["totalPieces"], 0);
}

TEST(OrderSheet, OrderNumbersAndDeliveryDates)
{
    EXPECT_EQ(formatOrderNumber("20261214", 1), "20261214-001");
    EXPECT_EQ(formatOrderNumber("20261214", 42), "20261214-042");
    EXPECT_EQ(formatOrderNumber("20261214", 1234), "20261214-1234");
    // Orders and quotations differ at a glance; an office's salesperson code goes before the sequence.
    EXPECT_EQ(formatDocumentNumber(kOrderNumberPrefix, "20261214", 1), "DG-20261214-001");
    EXPECT_EQ(formatDocumentNumber(kQuotationNumberPrefix, "20270105", 12), "BJ-20270105-012");
    EXPECT_EQ(formatDocumentNumber(kQuotationNumberPrefix, "20270105", 1, " ZS "), "BJ-20270105-ZS-001");
    EXPECT_EQ(orderDayFromTime("2026-12-14 19:50"), "20261214");
    EXPECT_EQ(orderDayFromTime("2026-12-14"), "20261214");
    EXPECT_FALSE(orderDayFromTime(""));
    EXPECT_FALSE(orderDayFromTime("2026/12/14 19:50"));
    EXPECT_FALSE(orderDayFromTime("2026-1a-14"));

    const struct
    {
        const char* typed;
        std::optional<std::string> printed;
    } dates[] = {
        {"", ""},
        {"  ", ""},
        {"2026-12-20", "2026-12-20"},
        {" 2026/1/5 ", "2026-01-05"},
        {"2026.02.28", "2026-02-28"},
        {"2026年3月7日", "2026-03-07"},
        {"2028-02-29", "2028-02-29"},
        {"2026-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-12-20-1", std::nullopt},
        {"2026/12-20", std::nullopt},
        {"26-12-20", std::nullopt},
        {"明天", std::nullopt},
        {"2026年3月7", std::nullopt},
        {"1999-12-31", std::nullopt},
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.typed);
        EXPECT_EQ(normalizeDeliveryDate(d.typed), d.printed);
    }
}

TEST(OrderSheet, NamesInTheirStoredAndWindowForms)
{
    // The delivery date belongs to one order: it is not remembered with the names.
    const Json stored = orderNamesSettingsJson({"宏达", "王记", "2026-12-20"});
    EXPECT_EQ(stored.dump(), R"({"displayName":"王记","supplierName":"宏达"})");
    EXPECT_EQ(orderNamesFromSettings(stored), (OrderNames{"宏达", "王记", ""}));
    EXPECT_EQ(orderNamesWindowJson({"宏达", "王记", "2026-12-20"}).dump(),
              R"({"supplierName":"宏达","displayName":"王记","deliveryDate":"2026-12-20"})");

    const struct
    {
        const char* json;
        OrderNames settings;
        OrderNames window;
    } cases[] = {
        {R"({})", {"", "", ""}, {"", "", ""}},
        {R"({"supplierName":null})", {"", "", ""}, {"", "", ""}},
        {R"({"supplierName":12,"displayName":"李","deliveryDate":"2026-12-20"})",
         {"12", "李", ""},
         {"", "李", "2026-12-20"}},
        {R"([1,2])", {"", "", ""}, {"", "", ""}},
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
    EXPECT_EQ(defaults.header.size(), 8u);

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
         "王记纸板订购单", "XXX", "XXX", "m", 8, 2},
        {R"({"route":"order_preview","data":{}})", "纸板订购单", "", "", "cm", 8, 0},
        {R"({"title":null,"supplier":"宏达","header":["甲","乙"],"rows":null})", "纸板订购单", "宏达", "宏达",
         "cm", 2, 0},
        {R"({"route":"order_preview","data":[1],"title":"外层"})", "外层", "", "", "cm", 8, 0},
        {"not json", "纸板订购单", "", "", "cm", 8, 0},
        {"[]", "纸板订购单", "", "", "cm", 8, 0},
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
    const OrderSheet mixed = orderSheetFromPayload(
        Json::parse(R"({"rows":[["a",2,null],"单",{"cells":["b"],"pieces":3}],"now":5,"totalPieces":"x"})"));
    EXPECT_EQ(mixed.rows, (std::vector<std::vector<std::string>>{{"a", "2", ""}, {"单"}, {"b"}}));
    EXPECT_EQ(mixed.now, "5");
    EXPECT_FALSE(mixed.totalPieces);
}

// The payload the history page builds reads back as the sheet it describes, and the sheet's own JSON
// (kept with the stored order) reads back as the same sheet.
TEST(OrderSheet, PayloadSheetAndStoredFormAgree)
{
    RecordValues r = carton("普通/平包箱型1", 20, 10, 0.4, 30.4);
    r.continuousCrease = false;
    r.quantity = 300;
    r.note = "加急";
    Json payload = buildOrderPreviewPayload({RecordItem(r, LengthUnit::cm, true)}, LengthUnit::cm,
                                            {"宏达", "王记", "2026-12-20"}, "2026-12-14 19:50");
    payload["orderNumber"] = "20261214-001";
    const OrderSheet sheet = orderSheetFromPayload(payload);
    EXPECT_EQ(sheet.orderNumber, "20261214-001");
    EXPECT_EQ(sheet.deliveryDate, "2026-12-20");
    EXPECT_EQ(sheet.totalPieces, 600);
    ASSERT_TRUE(sheet.totalArea);
    EXPECT_DOUBLE_EQ(*sheet.totalArea, 186.96); // 600 × 1.025 m × 0.304 m
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0], orderRowCells(r, LengthUnit::cm));
    EXPECT_EQ(orderSheetFromPayload(orderSheetJson(sheet)), sheet);
    EXPECT_EQ(orderSheetFromPayload(orderSheetJson(OrderSheet{})), OrderSheet{});
    EXPECT_EQ(orderTotalsText(sheet), "合计：600 片\u3000总面积：186.96 ㎡");
    EXPECT_EQ(orderTotalsText(OrderSheet{}), "");
}

// "复制订单数据": one line per row for a chat, each cell after its column title, empty cells left out.
TEST(OrderSheet, PlainTextForAChat)
{
    OrderSheet sheet;
    sheet.title = "王记纸板订购单";
    sheet.supplier = "宏达纸业";
    sheet.now = "2026-12-14 19:50";
    sheet.orderNumber = "20261214-001";
    sheet.deliveryDate = "2026-12-20";
    sheet.rows = {
        {"30cm*20cm*10cm", "52.4cm*40.4cm", "10.2-10-20.2", "10cm", "K=K", "不连做", "600", "加急\n轻放"},
        {"40cm*20cm*10cm", "", "10-10.4", "10cm", "", "连做", "5", ""}};
    sheet.totalPieces = 605;
    sheet.totalArea = 127.12;
    EXPECT_EQ(
        orderSheetPlainText(sheet),
        "王记纸板订购单\n"
        "订单编号：20261214-001，供应商：宏达纸业，订购时间：2026-12-14 "
        "19:50，交货日期：2026-12-20，纸板单位：cm\n"
        "1. 纸箱尺寸：30cm*20cm*10cm，纸板尺寸：52.4cm*40.4cm，压线：10.2-10-20.2，中高：10cm，材质：K=K，"
        "做法：不连做，数量（片）：600，备注：加急 轻放\n"
        "2. 纸箱尺寸：40cm*20cm*10cm，压线：10-10.4，中高：10cm，做法：连做，数量（片）：5\n"
        "合计：605 片\u3000总面积：127.12 ㎡");
    EXPECT_EQ(orderSheetPlainText(OrderSheet{}), "纸板订购单\n纸板单位：cm");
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

TEST(OrderSheet, RowsWithoutMaterialAreAskedAboutAndNoMaterialIsMadeUp)
{
    RecordValues typed = carton("普通/平包箱型2", 20, 10, 0.4, 30.4);
    typed.material = "K=K";
    RecordValues blank = typed;
    blank.id = "2";
    blank.material = " \u3000";
    RecordValues other = typed;
    other.id = "3";
    other.material = "A=B";
    const std::vector<RecordItem> rows = {
        RecordItem(typed, LengthUnit::cm, true), RecordItem(blank, LengthUnit::cm, true),
        RecordItem(other, LengthUnit::cm, true), RecordItem(blank, LengthUnit::cm, true)};
    EXPECT_EQ(rowsWithoutMaterial(rows), (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(missingMaterialQuestion(rows),
              "2 条记录没有材质（第 2、4 行），订购单上的材质一栏将是空的。仍要生成订购单吗？");
    EXPECT_EQ(missingMaterialQuestion({rows[0], rows[2]}), std::nullopt);

    // The calculator's 材质 starts empty: "1" was never a grade.
    EXPECT_EQ(FormulaDraft{}.material, "");
    EXPECT_EQ(draftFromJson(Json::object(), 0, LengthUnit::cm).material, "");
    EXPECT_EQ(draftFromJson(Json{{"material", "K=K"}}, 0, LengthUnit::cm).material, "K=K");
}

} // namespace
} // namespace welmora
