// The dieline folded up in the mind of a packaging engineer: opposite panels equal, the flaps meeting,
// the tray's walls all of its height, the trim outside the cut.
#include "core/box/dieline.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace welmora {
namespace {

// The carton tab's allowances (joint 8 cm, edge 4 cm) on a 30 × 20 × 15 cm box.
CalcRequest carton(PaperBoxType style, bool continuous, const char* width = "20", const char* edge = "4",
                   const char* ear = "8", const char* length = "30")
{
    CalcRequest r;
    r.length = length;
    r.width = width;
    r.height = "15";
    r.ear = ear;
    r.edge = edge;
    r.spare = "0";
    r.quantity = "100";
    r.unitPrice = "1";
    r.style = style;
    r.continuousCrease = continuous;
    return r;
}

struct Extent
{
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
};

Extent extentOf(const std::vector<DieEdge>& edges)
{
    Extent e;
    for (const DieEdge& edge : edges)
        for (const DiePoint p : {edge.from, edge.to}) {
            e.minX = std::min(e.minX, p.x);
            e.minY = std::min(e.minY, p.y);
            e.maxX = std::max(e.maxX, p.x);
            e.maxY = std::max(e.maxY, p.y);
        }
    return e;
}

TEST(DielineErected, OppositePanelsEqualAndFlapsMeet)
{
    // Default flute C: caliper 3.8 mm, so a W/2 flap is 100 + 1.9 mm and two of them meet over the
    // 200 mm inside width within one caliper. The edge allowance beyond them is trim.
    const struct
    {
        const char* what;
        PaperBoxType style;
        bool continuous;
        std::vector<double> panels; // along the blank after the joint, mm
        double lowFlap;             // 0: none
        double highFlap;
    } cases[] = {
        {"普通 in one piece", PaperBoxType::type2, true, {300, 200, 300, 200}, 101.9, 101.9},
        {"普通 in halves", PaperBoxType::type1, false, {300, 200}, 101.9, 101.9},
        {"全包", PaperBoxType::type3, true, {300, 200, 300, 200}, 201.9, 201.9},
        {"半包", PaperBoxType::type4, true, {300, 200, 300, 200}, 101.9, 201.9},
        {"有底无盖", PaperBoxType::type5, true, {300, 200, 300, 200}, 0, 101.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Expected<Dieline> d = buildDieline(carton(c.style, c.continuous), {});
        ASSERT_TRUE(d) << d.error();
        EXPECT_DOUBLE_EQ(d->caliperMm, 3.8);
        // The joint flap 80, then the panels; opposite panels equal.
        ASSERT_EQ(d->panelCreasesMm.size(), c.panels.size());
        EXPECT_NEAR(d->panelCreasesMm.front(), 80, 1e-9);
        std::vector<double> panels;
        for (std::size_t i = 0; i + 1 < d->panelCreasesMm.size(); ++i)
            panels.push_back(d->panelCreasesMm[i + 1] - d->panelCreasesMm[i]);
        panels.push_back(d->widthMm - d->panelCreasesMm.back());
        for (std::size_t i = 0; i < panels.size(); ++i)
            EXPECT_NEAR(panels[i], c.panels[i], 1e-9) << i;
        if (panels.size() == 4) {
            EXPECT_NEAR(panels[0], panels[2], 1e-9);
            EXPECT_NEAR(panels[1], panels[3], 1e-9);
        }
        // The flaps from their creases to the cut.
        const Extent cut = extentOf(d->cut);
        const double yLow = c.lowFlap > 0 ? d->flapCreasesMm.front() : 0;
        const double yHigh = d->flapCreasesMm.back();
        EXPECT_NEAR(yLow - cut.minY, c.lowFlap, 1e-9);
        EXPECT_NEAR(cut.maxY - yHigh, c.highFlap, 1e-9);
        if (c.style == PaperBoxType::type1 || c.style == PaperBoxType::type2) {
            const double overlap = c.lowFlap + c.highFlap - 200;
            EXPECT_GE(overlap, 0);
            EXPECT_LE(overlap, d->caliperMm + 1e-9);
        }
        // The sheet is larger than the cut: its outline is trim, all of it on the sheet's edge.
        ASSERT_FALSE(d->trim.empty());
        for (const DieEdge& e : d->trim) {
            const bool onEdge =
                (e.from.y == 0 && e.to.y == 0) || (e.from.y == d->heightMm && e.to.y == d->heightMm) ||
                (e.from.x == 0 && e.to.x == 0) || (e.from.x == d->widthMm && e.to.x == d->widthMm);
            EXPECT_TRUE(onEdge) << e.from.x << "," << e.from.y << " → " << e.to.x << "," << e.to.y;
        }
    }
}

TEST(DielineErected, TrayWallsAreAllItsHeight)
{
    // 30 × 20 × 15 cm: each wall 150 mm from its crease (the end walls stood 170 mm), the ears'
    // allowance 40 mm at each end and half the edge allowance, 20 mm, at each side are trim.
    for (const bool ears : {false, true}) {
        SCOPED_TRACE(ears ? "glue ears" : "corner cut-outs");
        DielineSettings settings;
        settings.trayGlueEars = ears;
        const Expected<Dieline> d = buildDieline(carton(PaperBoxType::type7, true), settings);
        ASSERT_TRUE(d) << d.error();
        const Extent cut = extentOf(d->cut);
        ASSERT_EQ(d->panelCreasesMm.size(), 2u);
        ASSERT_EQ(d->flapCreasesMm.size(), 2u);
        EXPECT_NEAR(d->panelCreasesMm[0], 190, 1e-9);
        EXPECT_NEAR(d->panelCreasesMm[1] - d->panelCreasesMm[0], 300, 1e-9);
        EXPECT_NEAR(d->flapCreasesMm[1] - d->flapCreasesMm[0], 200, 1e-9);
        EXPECT_NEAR(d->panelCreasesMm[0] - cut.minX, 150, 1e-9);
        EXPECT_NEAR(cut.maxX - d->panelCreasesMm[1], 150, 1e-9);
        EXPECT_NEAR(d->flapCreasesMm[0] - cut.minY, 150, 1e-9);
        EXPECT_NEAR(cut.maxY - d->flapCreasesMm[1], 150, 1e-9);
        // The whole sheet's outline lies outside the cut.
        EXPECT_EQ(d->trim.size(), 4u);
        EXPECT_NEAR(cut.minX, 40, 1e-9);
        EXPECT_NEAR(cut.minY, 20, 1e-9);
    }
}

TEST(DielineErected, FlapsOfOneBoxAreEqualAtRoundingTies)
{
    // W 32.3 cm with the board's 0.4 cm edge: each flap part is 16.35 cm, printed 16.4 and 16.3 so that
    // they add up to the cut width; the die cuts both flaps 163 mm, the step goes to the trim.
    const Expected<Dieline> d = buildDieline(carton(PaperBoxType::type2, true, "32.3", "0.4", "4", "40"), {});
    ASSERT_TRUE(d) << d.error();
    const Extent cut = extentOf(d->cut);
    const double low = d->flapCreasesMm.front() - cut.minY;
    const double high = cut.maxY - d->flapCreasesMm.back();
    EXPECT_NEAR(low, 163, 1e-9);
    EXPECT_NEAR(high, 163, 1e-9);
}

TEST(DielineErected, SlotsAreAtLeastTheCaliperWide)
{
    // A double-wall board of 6.6 mm gets 6.6 mm slots over the 6 mm setting; its flaps W/2 + 3.3.
    const Expected<Dieline> d = buildDieline(carton(PaperBoxType::type2, true), {}, 6.6);
    ASSERT_TRUE(d) << d.error();
    const Extent cut = extentOf(d->cut);
    EXPECT_NEAR(cut.maxY - d->flapCreasesMm.back(), 103.3, 1e-9);
    // The slot at the first panel crease (x 380) runs from 376.7 to 383.3 up to the flap crease.
    bool slot = false;
    for (const DieEdge& e : d->cut)
        slot = slot || (std::abs(e.from.x - 376.7) < 1e-9 && std::abs(e.to.x - 383.3) < 1e-9);
    EXPECT_TRUE(slot);
    // A known caliper and no spare allowance: the title says the inside comes out a caliper small.
    EXPECT_NE(d->title.find("内径约小一个纸厚 6.6 mm"), std::string::npos) << d->title;
    EXPECT_FALSE(buildDieline(carton(PaperBoxType::type2, true), {}, 0.0));
}

} // namespace
} // namespace welmora
