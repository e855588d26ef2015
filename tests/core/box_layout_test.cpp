#include "core/box/box_layout.h"

#include <cmath>
#include <gtest/gtest.h>

namespace welmora {
namespace {

constexpr BoxLayoutInput kBoard{60, 40, 30, 4};

void expectList(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " [" << i << "]";
}

TEST(BoxLayout, PanelsAndHeightsPerStyle)
{
    const struct
    {
        PaperBoxType style;
        std::vector<double> panels;
        std::vector<double> offsets;
        double totalLength;
        double top;
        double bottomCrease;
        double totalHeight;
    } cases[] = {
        {PaperBoxType::type1, {60, 40, 60, 40}, {0, 60, 100, 160, 200}, 204, 20, 50, 70},
        {PaperBoxType::type2, {60, 40, 60, 40}, {0, 60, 100, 160, 200}, 204, 20, 50, 70},
        {PaperBoxType::type3, {60, 40, 60, 40, 28}, {0, 60, 100, 160, 200, 228}, 232, 24, 71.5, 86.5},
        {PaperBoxType::type4, {60, 40, 60, 40}, {0, 60, 100, 160, 200}, 204, 20, 50, 70},
        // 有底无盖: no top flaps; the body H, the flaps W/2 on one side.
        {PaperBoxType::type5, {60, 40, 60, 40}, {0, 60, 100, 160, 200}, 204, 0, 30, 50},
        // The plain sheet: L × W, no joint.
        {PaperBoxType::type6, {60}, {0, 60}, 60, 0, 40, 40},
        {PaperBoxType::type7, {90, 40, 30}, {0, 90, 130, 160}, 164, 36, 106, 142},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(position(c.style));
        const BoxLayoutData data = buildBoxLayout(kBoard, c.style);
        expectList(data.panelWidths, c.panels, "panelWidths");
        expectList(buildPanelWidths(c.style, kBoard), c.panels, "buildPanelWidths");
        expectList(data.panelOffsets, c.offsets, "panelOffsets");
        EXPECT_NEAR(data.totalLength, c.totalLength, 1e-9);
        EXPECT_NEAR(data.topFlapHeight, c.top, 1e-9);
        EXPECT_NEAR(data.bottomCreaseY, c.bottomCrease, 1e-9);
        EXPECT_NEAR(data.totalHeight, c.totalHeight, 1e-9);
        EXPECT_NEAR(data.ear(), c.style == PaperBoxType::type6 ? 0 : 4, 1e-9); // a plain sheet has no joint
    }
}

TEST(BoxLayout, CanvasSizes)
{
    const struct
    {
        PaperBoxType style;
        double connection;
        double s;
        double width;
        double height;
    } cases[] = {
        // Strips, half or whole, leave 22·s under the blank for the captions.
        {PaperBoxType::type1, 0, 1, 291.2, 218},
        {PaperBoxType::type1, 0, 0.78, 291.2, 196 + 22 * 0.78},
        {PaperBoxType::type1, 1, 1, 571.2, 218},
        {PaperBoxType::type1, 2.5, 1.08, 571.2, 196 + 22 * 1.08},
        {PaperBoxType::type2, -1, 1, 291.2, 218},
        // type3 is drawn as type2: its own data gives the width, the relaid data the height.
        {PaperBoxType::type3, 0, 1, 291.2, 218},
        {PaperBoxType::type3, 1, 1, 571.2, 218},
        {PaperBoxType::type4, 0, 1, 291.2, 218},
        {PaperBoxType::type4, 1, 1, 571.2, 218},
        // 有底无盖: the joint 4, L 60, W 40 (whole: twice the panels), H 30 + W/2 20 high.
        {PaperBoxType::type5, 0, 1, 104 * 2.8, 50 * 2.8 + 22},
        {PaperBoxType::type5, 1, 0.78, 204 * 2.8, 50 * 2.8 + 22 * 0.78},
        // The plain sheet is drawn L × W with its caption band.
        {PaperBoxType::type6, 0, 1, 60 * 2.8, 40 * 2.8 + 22},
        {PaperBoxType::type6, 1, 1, 60 * 2.8, 40 * 2.8 + 22},
        // The lid and base has no half and whole.
        {PaperBoxType::type7, 0, 1, 358.4, 291.2 + 22},
        {PaperBoxType::type7, 1, 1.08, 358.4, 291.2 + 22 * 1.08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type" << position(c.style) + 1 << " connection " << c.connection << " s " << c.s);
        const FlatDrawingInput input{c.style, kBoard, c.s, c.connection};
        const BoxLayoutData data = buildBoxLayout(kBoard, c.style);
        const CanvasSize canvas = flatCanvasSize(input, data);
        EXPECT_NEAR(canvas.width, c.width, 1e-9);
        EXPECT_NEAR(canvas.height, c.height, 1e-9);
        const CanvasSize natural = flatNaturalSize(input, data);
        EXPECT_EQ(natural.width, canvas.width);
        EXPECT_EQ(natural.height, canvas.height);
    }
}

TEST(BoxLayout, FullOverlapRelaysAsRegularOnePiece)
{
    const BoxLayoutInput inputs[] = {kBoard, {120, 80, 45.5, 0}, {10, 10, 10, 60}, {300, 1, 200, 7.3}};
    for (const BoxLayoutInput& in : inputs) {
        const BoxLayoutData relaid = relayoutAsType2(buildBoxLayout(in, PaperBoxType::type3));
        const BoxLayoutData type2 = buildBoxLayout(in, PaperBoxType::type2);
        expectList(relaid.panelWidths, type2.panelWidths, "panelWidths");
        EXPECT_NEAR(relaid.totalLength, type2.totalLength, 1e-9);
        EXPECT_NEAR(relaid.topFlapHeight, type2.topFlapHeight, 1e-9);
        EXPECT_NEAR(relaid.bottomCreaseY, type2.bottomCreaseY, 1e-9);
        EXPECT_NEAR(relaid.totalHeight, type2.totalHeight, 1e-9);
    }
}

TEST(BoxLayout, DrawingPerStyle)
{
    const FlatDrawingKind expected[] = {FlatDrawingKind::strip,     FlatDrawingKind::strip,
                                        FlatDrawingKind::strip,     FlatDrawingKind::strip,
                                        FlatDrawingKind::strip,     FlatDrawingKind::placeholder,
                                        FlatDrawingKind::lidAndBase};
    for (int i = 0; i < kPaperBoxTypeCount; ++i)
        EXPECT_EQ(flatDrawingKind(paperBoxTypeAt(i)), expected[i]) << i;
}

TEST(BoxLayout, ShortPanelListsAndDegenerateInputStayFinite)
{
    BoxLayoutData one;
    one.panelWidths = {50};
    one.panelOffsets = {0, 50};
    one.totalLength = 54;
    one.topFlapHeight = 10;
    one.bottomCreaseY = 40;
    one.totalHeight = 50;
    EXPECT_EQ(one.panel(1), 0);
    const CanvasSize strip = flatCanvasSize({PaperBoxType::type1, {}, 1, 0}, one);
    EXPECT_NEAR(strip.width, (4 + 50) * 2.8, 1e-9);
    const CanvasSize lid = flatCanvasSize({PaperBoxType::type7, {}, 1, 0}, BoxLayoutData{});
    EXPECT_NEAR(lid.width, 8 * 2.8, 1e-9); // every panel reads as 0
    EXPECT_NEAR(lid.height, 4 * 2.8 + 22, 1e-9);

    const BoxLayoutInput bad[] = {{0, 0, 0, 0}, {-10, -5, -3, -1}, {1e-9, 0, 200, 60}};
    for (const BoxLayoutInput& in : bad)
        for (int i = 0; i < kPaperBoxTypeCount; ++i) {
            const PaperBoxType style = paperBoxTypeAt(i);
            const BoxLayoutData data = buildBoxLayout(in, style);
            for (const double connection : {0.0, 1.0}) {
                const CanvasSize size = flatCanvasSize({style, in, 1, connection}, data);
                EXPECT_TRUE(std::isfinite(size.width) && std::isfinite(size.height)) << i;
            }
            EXPECT_TRUE(std::isfinite(data.totalHeight));
        }
}

} // namespace
} // namespace welmora
