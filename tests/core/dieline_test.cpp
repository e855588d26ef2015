#include "core/base/text_utils.h"
#include "core/box/crease_rule.h"
#include "core/box/dieline.h"
#include "core/documents/order_sheet.h"
#include "core/records/record_values.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <sstream>

namespace welmora {
namespace {

constexpr double kTolerance = 0.005; // mm; the files carry 4 decimals, the blank must hold to 0.01 mm

struct Case
{
    std::string style; // the style word
    bool crease = true;
    LengthUnit unit = LengthUnit::cm;
};

// One box per unit, typed as a user would: 30 × 25.5 × 15.3 cm with ear 4, edge 0.5, spare 0.3 (halves of
// odd tenths, so that the printed crease parts round).
CalcRequest requestFor(const Case& c)
{
    CalcRequest r;
    r.unit = c.unit;
    r.continuousCrease = c.crease;
    r.style = typeFromBoxType(c.style, c.crease);
    r.quantity = "100";
    r.unitPrice = "1";
    r.lengthLimit = "";
    r.widthLimit = "";
    if (c.unit == LengthUnit::m) {
        r.length = "0.3", r.width = "0.255", r.height = "0.153", r.ear = "0.04", r.edge = "0.005",
        r.spare = "0.003";
    } else if (c.unit == LengthUnit::inch) {
        r.length = "11.81", r.width = "10.04", r.height = "6.02", r.ear = "1.57", r.edge = "0.2",
        r.spare = "0.12";
    } else {
        r.length = "30", r.width = "25.5", r.height = "15.3", r.ear = "4", r.edge = "0.5", r.spare = "0.3";
    }
    return r;
}

// The order sheet's 压线 for the same calculation, read back from its text and added up, in mm.
std::vector<double> orderSheetFlapCreases(const CalcRequest& request, const CalcOutcome& outcome)
{
    RecordValues record;
    record.boxType = title(request.style);
    record.continuousCrease = request.continuousCrease;
    record.width = outcome.input.width;
    record.height = outcome.input.height;
    record.edge = outcome.metrics.edge;
    record.cutSize = outcome.metrics.cutSize;
    const std::string text = computeVerticalCrease(record, request.unit);
    std::vector<double> parts;
    std::stringstream stream(text);
    for (std::string item; std::getline(stream, item, '-');)
        parts.push_back(*parseDecimal(item) * cmPerUnit(request.unit) * 10);
    std::vector<double> positions;
    double y = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        y += parts[i];
        positions.push_back(y);
    }
    return positions;
}

bool near(DiePoint a, DiePoint b)
{
    return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6;
}

double cross(DiePoint o, DiePoint a, DiePoint b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Two straight edges lying on one line and sharing more than a point.
bool overlap(const DieEdge& a, const DieEdge& b)
{
    const double len = a.length();
    if (std::fabs(cross(a.from, a.to, b.from)) / len > 1e-6 ||
        std::fabs(cross(a.from, a.to, b.to)) / len > 1e-6)
        return false;
    const auto along = [&](DiePoint p) {
        return ((p.x - a.from.x) * (a.to.x - a.from.x) + (p.y - a.from.y) * (a.to.y - a.from.y)) / len;
    };
    const double lo = std::max(0.0, std::min(along(b.from), along(b.to)));
    const double hi = std::min(len, std::max(along(b.from), along(b.to)));
    return hi - lo > 1e-6;
}

// Proper crossing of two straight edges (touching at an end is not one).
bool crossing(const DieEdge& a, const DieEdge& b)
{
    const double d1 = cross(a.from, a.to, b.from);
    const double d2 = cross(a.from, a.to, b.to);
    const double d3 = cross(b.from, b.to, a.from);
    const double d4 = cross(b.from, b.to, a.to);
    return ((d1 > 1e-9 && d2 < -1e-9) || (d1 < -1e-9 && d2 > 1e-9)) &&
           ((d3 > 1e-9 && d4 < -1e-9) || (d3 < -1e-9 && d4 > 1e-9));
}

void expectSoundDrawing(const Dieline& d, const std::string& name)
{
    SCOPED_TRACE(name);
    ASSERT_FALSE(d.cut.empty());
    // One closed contour.
    for (std::size_t i = 0; i < d.cut.size(); ++i)
        EXPECT_TRUE(near(d.cut[i].to, d.cut[(i + 1) % d.cut.size()].from)) << "gap after cut edge " << i;
    // Counter-clockwise, with the area of the blank less what is cut away.
    double area = 0;
    for (const DieEdge& e : d.cut)
        area += e.from.x * e.to.y - e.to.x * e.from.y;
    EXPECT_GT(area / 2, 0.5 * d.widthMm * d.heightMm);
    EXPECT_LE(area / 2, d.widthMm * d.heightMm + 1e-6);
    // Extents: the cut with the trim around it is the sheet.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto* list : {&d.cut, &d.creases, &d.trim}) {
        for (const DieEdge& e : *list) {
            for (const DiePoint p : {e.from, e.to}) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        }
    }
    EXPECT_NEAR(minX, 0, kTolerance);
    EXPECT_NEAR(minY, 0, kTolerance);
    EXPECT_NEAR(maxX, d.widthMm, kTolerance);
    EXPECT_NEAR(maxY, d.heightMm, kTolerance);
    // Every line exactly once, and the contour does not cross itself.
    std::vector<DieEdge> lines;
    for (const auto* list : {&d.cut, &d.creases}) {
        for (const DieEdge& e : *list) {
            EXPECT_GT(e.length(), 1e-6);
            if (!e.arc)
                lines.push_back(e);
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            EXPECT_FALSE(overlap(lines[i], lines[j])) << "lines " << i << " and " << j << " overlap";
    }
    for (std::size_t i = 0; i < d.cut.size(); ++i) {
        for (std::size_t j = i + 1; j < d.cut.size(); ++j) {
            if (!d.cut[i].arc && !d.cut[j].arc) {
                EXPECT_FALSE(crossing(d.cut[i], d.cut[j])) << "cut edges " << i << " and " << j << " cross";
            }
        }
    }
    // Every crease lies on the blank, none on its outline.
    for (const DieEdge& e : d.creases) {
        EXPECT_FALSE(e.arc);
        for (const DieEdge& c : d.cut)
            EXPECT_FALSE(!c.arc && overlap(c, e));
    }
}

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (const std::string style : {"普通", "全包", "半包", "有地无盖", "其他", "天地盖"}) {
        for (const bool crease : {true, false}) {
            for (const LengthUnit unit : kLengthUnits)
                cases.push_back({style, crease, unit});
        }
    }
    return cases;
}

TEST(Dieline, EveryStyleCreaseAndUnitGivesTheCalculatorsBlankWithTheOrderSheetsCreases)
{
    for (const Case& c : everyCase()) {
        const std::string name = c.style + (c.crease ? " 连做 " : " 不连做 ") + std::string(unitName(c.unit));
        SCOPED_TRACE(name);
        const CalcRequest request = requestFor(c);
        const CalcOutcome outcome = calculate(request);
        ASSERT_TRUE(outcome.accepted()) << outcome.message.value_or("") << outcome.limitMessage.value_or("");
        const auto built = buildDieline(request, DielineSettings{});
        ASSERT_TRUE(built.ok()) << built.error();
        const Dieline& d = built.value();
        EXPECT_NEAR(d.widthMm, outcome.metrics.expandSize * 10, 1e-9);
        EXPECT_NEAR(d.heightMm, outcome.metrics.cutSize * 10, 1e-9);
        expectSoundDrawing(d, name);

        const PaperBoxType style = request.style;
        const bool halves = madeInHalves(style, c.crease);
        EXPECT_EQ(d.halves, halves);
        EXPECT_EQ(d.title.ends_with(" ×2"), halves) << d.title;
        const double l = outcome.input.length * 10, w = outcome.input.width * 10,
                     h = outcome.input.height * 10;
        const double e = outcome.input.ear * 10, s = outcome.spareCm * 10;
        if (style == PaperBoxType::type6) {
            EXPECT_TRUE(d.creases.empty());
            EXPECT_EQ(d.cut.size(), 4u);
            EXPECT_NEAR(d.cutLengthM(), 2 * (d.widthMm + d.heightMm) / 1000, 1e-9);
            continue;
        }
        EXPECT_EQ(d.flapCreasesMm.size(), style == PaperBoxType::type5 ? 1u : 2u);
        const std::vector<double> sheet = orderSheetFlapCreases(request, outcome);
        ASSERT_EQ(sheet.size(), d.flapCreasesMm.size());
        for (std::size_t i = 0; i < sheet.size(); ++i)
            EXPECT_NEAR(d.flapCreasesMm[i], sheet[i], 1e-6) << "flap crease " << i;

        std::vector<double> panels;
        if (style == PaperBoxType::type7) {
            panels = {h + e / 2, h + e / 2 + l};
            // Cut-out corners keep the perimeter of the box's rectangle, every wall H: the allowances
            // beyond it are trim.
            // (In inch the base's printed width differs from W by less than the last printed digit.)
            EXPECT_NEAR(d.cutLengthM(), 2 * ((l + 2 * h) + (w + 2 * h)) / 1000, 1e-4);
        } else {
            panels = {e};
            for (const double p : halves ? std::vector<double>{l} : std::vector<double>{l, w, l})
                panels.push_back(panels.back() + p + s / 2);
        }
        ASSERT_EQ(d.panelCreasesMm.size(), panels.size());
        for (std::size_t i = 0; i < panels.size(); ++i)
            EXPECT_NEAR(d.panelCreasesMm[i], panels[i], 1e-6) << "panel crease " << i;
        // Each crease position has its lines: the flap creases along, the panel creases across.
        for (const double y : d.flapCreasesMm) {
            EXPECT_TRUE(std::any_of(d.creases.begin(), d.creases.end(), [&](const DieEdge& c) {
                return std::fabs(c.from.y - y) < 1e-9 && std::fabs(c.to.y - y) < 1e-9;
            }));
        }
        for (const double x : d.panelCreasesMm) {
            EXPECT_TRUE(std::any_of(d.creases.begin(), d.creases.end(), [&](const DieEdge& c) {
                return std::fabs(c.from.x - x) < 1e-9 && std::fabs(c.to.x - x) < 1e-9;
            }));
        }
        if (style != PaperBoxType::type7) {
            // Square slots: each interior panel crease has a slot of the slot width on each flap side.
            const std::size_t slots = (panels.size() - 1) * (style == PaperBoxType::type5 ? 1 : 2);
            std::size_t slotEnds = 0;
            for (const DieEdge& edge : d.cut) {
                if (std::fabs(edge.from.y - edge.to.y) < 1e-9 && std::fabs(edge.length() - 6) < 1e-9)
                    ++slotEnds;
            }
            EXPECT_EQ(slotEnds, slots);
        }
    }
}

TEST(Dieline, SettingsShapeTheSlotsTabAndTrayCorners)
{
    CalcRequest request = requestFor({"普通", true, LengthUnit::cm});
    DielineSettings round;
    round.roundSlotEnds = true;
    round.slotWidthMm = 8;
    const auto rounded = buildDieline(request, round);
    ASSERT_TRUE(rounded.ok()) << rounded.error();
    expectSoundDrawing(*rounded, "round slot ends");
    const auto arcs =
        std::count_if(rounded->cut.begin(), rounded->cut.end(), [](const DieEdge& e) { return e.arc; });
    EXPECT_EQ(arcs, 6);
    for (const DieEdge& e : rounded->cut) {
        if (e.arc) {
            EXPECT_NEAR(e.length(), std::numbers::pi * 4, 1e-9);
        }
    }

    // The glue tab's taper: its ends leave the crease's perpendicular by the angle.
    DielineSettings steep;
    steep.glueTaperDeg = 30;
    const auto tapered = buildDieline(request, steep);
    ASSERT_TRUE(tapered.ok());
    const double e = 40;
    const auto tabEnd = std::find_if(tapered->cut.begin(), tapered->cut.end(), [&](const DieEdge& edge) {
        return std::fabs(edge.from.x - e) < 1e-9 && std::fabs(edge.to.x) < 1e-9;
    });
    ASSERT_NE(tabEnd, tapered->cut.end());
    EXPECT_NEAR(std::fabs(tabEnd->to.y - tabEnd->from.y), e * std::tan(std::numbers::pi / 6), 1e-9);

    request = requestFor({"天地盖", true, LengthUnit::cm});
    DielineSettings ears;
    ears.trayGlueEars = true;
    const auto eared = buildDieline(request, ears);
    ASSERT_TRUE(eared.ok()) << eared.error();
    expectSoundDrawing(*eared, "tray with glue ears");
    EXPECT_EQ(eared->creases.size(), 8u);
    const auto plain = buildDieline(request, DielineSettings{});
    EXPECT_GT(eared->cutLengthM(), plain->cutLengthM());
}

TEST(Dieline, RuleLengthsAndDieCost)
{
    const auto d = buildDieline(requestFor({"其他", true, LengthUnit::cm}), DielineSettings{});
    ASSERT_TRUE(d.ok());
    // 其他: L × (edge + W) = 300 × 260 mm, no joint.
    EXPECT_NEAR(d->widthMm, 300, 1e-9);
    EXPECT_NEAR(d->heightMm, 260, 1e-9);
    EXPECT_NEAR(d->cutLengthM(), 1.12, 1e-9);
    DielineSettings prices;
    prices.cutRulePricePerM = 25;
    prices.creaseRulePricePerM = 10;
    EXPECT_NEAR(dieCostYuan(*d, prices), 28, 1e-9);

    const auto box = buildDieline(requestFor({"普通", false, LengthUnit::cm}), DielineSettings{});
    ASSERT_TRUE(box.ok());
    double creases = 0;
    for (const DieEdge& c : box->creases)
        creases += c.length();
    EXPECT_NEAR(box->creaseLengthM(), creases / 1000, 1e-12);
    EXPECT_NEAR(dieCostYuan(*box, prices), box->cutLengthM() * 25 + box->creaseLengthM() * 10, 1e-9);
}

TEST(Dieline, RefusesWhatCannotBeCutWithTheReason)
{
    CalcRequest wide = requestFor({"普通", true, LengthUnit::cm});
    wide.width = "40";
    const auto fromCalculation = buildDieline(wide, DielineSettings{});
    ASSERT_FALSE(fromCalculation.ok());
    EXPECT_EQ(fromCalculation.error(), calculate(wide).message.value());

    struct Bad
    {
        DielineSettings settings;
        std::string start;
    };
    DielineSettings noSlot, taper, sameLayer, price, spaceName;
    noSlot.slotWidthMm = 0;
    taper.glueTaperDeg = 45;
    sameLayer.creaseLayer.name = "CUT";
    price.cutRulePricePerM = -1;
    spaceName.cutLayer.name = "CUT LINE";
    for (const Bad& bad :
         {Bad{noSlot, "开槽宽度"}, Bad{taper, "粘口斜角"}, Bad{sameLayer, "切线、压线和修边线"},
          Bad{price, "刀模单价"}, Bad{spaceName, "图层名称"}}) {
        const auto result = buildDieline(requestFor({"普通", true, LengthUnit::cm}), bad.settings);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(startsWith(result.error(), bad.start)) << result.error();
    }

    // A panel no wider than the slot.
    CalcRequest narrow = requestFor({"普通", true, LengthUnit::cm});
    narrow.length = "1", narrow.width = "0.4", narrow.spare = "0";
    DielineSettings wideSlot;
    wideSlot.slotWidthMm = 6;
    const auto tooNarrow = buildDieline(narrow, wideSlot);
    ASSERT_FALSE(tooNarrow.ok());
    EXPECT_EQ(tooNarrow.error(), "面板宽度不大于开槽宽度，无法生成刀线图");
}

TEST(Dieline, JsonRoundTripKeepsEveryLine)
{
    DielineSettings settings;
    settings.roundSlotEnds = true;
    settings.cutLayer = {"KNIFE", 1};
    const auto d = buildDieline(requestFor({"半包", false, LengthUnit::inch}), settings);
    ASSERT_TRUE(d.ok());
    const auto back = dielineFromJson(Json::parse(dielineToJson(*d).dump()));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->title, d->title);
    EXPECT_EQ(back->cutLayer.name, "KNIFE");
    EXPECT_EQ(back->cutLayer.colour, 1);
    ASSERT_EQ(back->cut.size(), d->cut.size());
    for (std::size_t i = 0; i < d->cut.size(); ++i) {
        EXPECT_TRUE(near(back->cut[i].from, d->cut[i].from));
        EXPECT_EQ(back->cut[i].arc, d->cut[i].arc);
        EXPECT_EQ(back->cut[i].clockwise, d->cut[i].clockwise);
    }
    EXPECT_EQ(back->creases.size(), d->creases.size());
    EXPECT_DOUBLE_EQ(back->cutLengthM(), d->cutLengthM());
    EXPECT_FALSE(dielineFromJson(Json::parse(R"({"widthMm": 1})")).ok());

    const Json summary = dielineSummaryJson(*d);
    std::vector<std::string> keys;
    for (const auto& [key, value] : summary.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"widthMm", "heightMm", "cutLengthM", "creaseLengthM", "layers"}));
    EXPECT_EQ(summary["layers"][1]["name"], "CREASE");
    EXPECT_EQ(summary["layers"][1]["colour"], 3);
}

} // namespace
} // namespace welmora
