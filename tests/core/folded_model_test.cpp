#include "core/box/folded_model.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace welmora {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(FoldedModel, RotateAndProject)
{
    const struct
    {
        Vec3 p;
        double pitch;
        double yaw;
        Vec3 expected;
    } cases[] = {
        {{1, 2, 3}, 0, 0, {1, 2, 3}},
        // Pitch turns y toward -z (the top leans toward the viewer for negative pitch).
        {{0, 1, 0}, kPi / 2, 0, {0, 0, 1}},
        {{0, 0, 1}, kPi / 2, 0, {0, -1, 0}},
        // Yaw turns x toward -z and z toward x.
        {{1, 0, 0}, 0, kPi / 2, {0, 0, -1}},
        {{0, 0, 1}, 0, kPi / 2, {1, 0, 0}},
        // Pitch first, then yaw: y → z → x.
        {{0, 1, 0}, kPi / 2, kPi / 2, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 r = rot(c.p, c.pitch, c.yaw);
        EXPECT_NEAR(r.x, c.expected.x, 1e-12);
        EXPECT_NEAR(r.y, c.expected.y, 1e-12);
        EXPECT_NEAR(r.z, c.expected.z, 1e-12);
    }

    const struct
    {
        Vec3 rotated;
        double s;
        Point2 expected;
    } projections[] = {
        {{10, 20, 0}, 1, {10, 20}},
        {{10, 20, 260}, 1, {20, 40}}, // halfway to the eye: twice as large
        {{10, 20, -520}, 1, {5, 10}}, // as far behind: half as large
        {{10, 20, 520}, 2, {20, 40}}, // the eye moves back with s
    };
    for (const auto& c : projections) {
        const Point2 p = project(c.rotated, c.s);
        EXPECT_NEAR(p.x, c.expected.x, 1e-12);
        EXPECT_NEAR(p.y, c.expected.y, 1e-12);
    }
}

TEST(FoldedModel, FitIntoCanvas)
{
    const struct
    {
        std::vector<Point2> points;
        double w, h, s, factor, v;
        FoldedFit expected;
    } cases[] = {
        // Spans 100 × 50 into 220 × 120 less 20: min(200/100, 100/50) = 2.
        {{{-50, -25}, {50, 25}}, 220, 120, 1, 1.0, 0.5, {2, 110, 60}},
        {{{-50, -25}, {50, 25}}, 220, 120, 1, 0.92, 0.56, {1.84, 110, 67.2}},
        // Off-centre points are centred; the margin grows with s.
        {{{0, 0}, {100, 100}}, 240, 240, 2, 1.0, 0.5, {2, 20, 20}},
        // A single point spans 1 × 1 rather than dividing by zero.
        {{{5, 5}}, 120, 120, 1, 1.0, 0.52, {100, 60 - 500, 62.4 - 500}},
    };
    for (const auto& c : cases) {
        const FoldedFit fit = fitProjected(c.points, c.w, c.h, c.s, c.factor, c.v);
        EXPECT_NEAR(fit.fit, c.expected.fit, 1e-9);
        EXPECT_NEAR(fit.offX, c.expected.offX, 1e-9);
        EXPECT_NEAR(fit.offY, c.expected.offY, 1e-9);
    }
}

TEST(FoldedModel, CubeCornersAndLid)
{
    const auto c = cubeLocal(4, 6, 8, {1, 2, 3});
    const Vec3 expected[8] = {{-1, -1, 7},  {3, -1, 7},  {3, 5, 7},  {-1, 5, 7},
                              {-1, -1, -1}, {3, -1, -1}, {3, 5, -1}, {-1, 5, -1}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c[i].x, expected[i].x) << i;
        EXPECT_EQ(c[i].y, expected[i].y) << i;
        EXPECT_EQ(c[i].z, expected[i].z) << i;
    }
    // A quarter turn about the hinge at (y0, z0) = (-1, -2): a point one unit in front of it ends one unit
    // above it (toward -y), as the opened lid does.
    const Vec3 turned = rotXAbout({5, -1, -1}, kPi / 2, -1, -2);
    EXPECT_NEAR(turned.x, 5, 1e-12);
    EXPECT_NEAR(turned.y, -2, 1e-12);
    EXPECT_NEAR(turned.z, -2, 1e-12);
}

TEST(FoldedModel, Blends)
{
    const struct
    {
        Argb c;
        Argb d;
        double t;
        Argb expected;
    } cases[] = {
        {kFoldedBaseColour, kBlack, 0.08, 0xFFD6C7B3},     {kFoldedBaseColour, kWhite, 0.1, 0xFFEBDCC9},
        {kFoldedBaseColour, kBlack, 0, kFoldedBaseColour}, {kFoldedBaseColour, kBlack, 1, kBlack},
        {0x00000000, 0xFFFFFFFF, 0.5, 0x80808080}, // alpha blends too; 127.5 rounds up
    };
    for (const auto& c : cases)
        EXPECT_EQ(blendArgb(c.c, c.d, c.t), c.expected) << std::hex << c.expected;
}

TEST(FoldedModel, ProportionalSizes)
{
    const struct
    {
        double l, w, h, s, minH, maxH;
        ModelSizes expected;
    } cases[] = {
        {60, 40, 30, 1, 45, 140, {120, 60, 80}},
        {60, 40, 30, 2, 90, 280, {240, 120, 160}},
        {60, 40, 1, 1, 45, 140, {120, 45, 80}}, // a flat box keeps a visible height
        {60, 40, 1, 1, 55, 150, {120, 55, 80}}, // the open tray's lower bound
        {60, 0, 30, 1, 45, 140, {120, 60, 80}}, // no width: the depth falls back to 40
        {std::nan(""), 40, 30, 1, 45, 140, {120, 60, 80}},
        {300, 20, 200, 1, 45, 140, {120, 80, 70}}, // a narrow box stays 70·s deep
        {0.5, 0.4, 0.3, 1, 45, 140, {70, 45, 70}}, // g uses at least 1 as the largest size
    };
    for (const auto& c : cases) {
        const ModelSizes m = proportionalSizes(c.l, c.w, c.h, c.s, c.minH, c.maxH);
        EXPECT_NEAR(m.x, c.expected.x, 1e-9) << c.l << " " << c.w << " " << c.h;
        EXPECT_NEAR(m.y, c.expected.y, 1e-9) << c.l << " " << c.w << " " << c.h;
        EXPECT_NEAR(m.z, c.expected.z, 1e-9) << c.l << " " << c.w << " " << c.h;
    }
}

TEST(FoldedModel, DepthSortIsStable)
{
    std::vector<FoldedFace> faces = {
        {{{0, 0, 5}}, 1, FoldedStroke::edge, 0},  {{{0, 0, -5}}, 2, FoldedStroke::edge, 0},
        {{{0, 0, 5}}, 3, FoldedStroke::edge, 0},  {{{0, 0, 0}, {0, 0, -10}}, 4, FoldedStroke::edge, 0},
        {{{0, 0, -5}}, 5, FoldedStroke::edge, 0},
    };
    sortFacesByDepth(faces, 0, 0);
    const Argb order[] = {2, 4, 5, 1, 3}; // -5, -5, -5 in list order, then 5, 5
    for (std::size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(faces[i].fill, order[i]) << i;
    EXPECT_DOUBLE_EQ(faces[1].depth, -5);
}

FoldedModelInput model(PaperBoxType style, double l = 60, double w = 40, double h = 30)
{
    return {style, {1, -0.24, 0.35}, l, w, h};
}

Point2 centreOf(const std::vector<Point2>& points)
{
    Point2 c;
    for (const Point2& p : points) {
        c.x += p.x / static_cast<double>(points.size());
        c.y += p.y / static_cast<double>(points.size());
    }
    return c;
}

TEST(FoldedModel, SceneShapesPerStyle)
{
    const struct
    {
        PaperBoxType style;
        int filled;
        int outlinesOnly;
        std::size_t captions;
    } cases[] = {
        {PaperBoxType::type1, 7, 0, 0},  {PaperBoxType::type2, 7, 0, 0}, {PaperBoxType::type3, 6, 0, 0},
        {PaperBoxType::type4, 6, 0, 4},  {PaperBoxType::type5, 5, 1, 0}, {PaperBoxType::type6, 0, 13, 0},
        {PaperBoxType::type7, 20, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(position(c.style));
        const FoldedScene scene = buildFoldedScene(model(c.style), 300, 172.5);
        int filled = 0;
        int outlines = 0;
        for (const FoldedShape& shape : scene.shapes) {
            (shape.fill ? filled : outlines)++;
            for (const Point2& p : shape.points) {
                // The fitted picture lies inside the canvas.
                EXPECT_GE(p.x, 0);
                EXPECT_LE(p.x, 300);
                EXPECT_GE(p.y, 0);
                EXPECT_LE(p.y, 172.5);
            }
            const FoldedStroke expected =
                c.style == PaperBoxType::type3 ? FoldedStroke::type3Edge : FoldedStroke::edge;
            EXPECT_EQ(shape.stroke, expected);
        }
        EXPECT_EQ(filled, c.filled);
        EXPECT_EQ(outlines, c.outlinesOnly);
        EXPECT_EQ(scene.captions.size(), c.captions);
    }
}

TEST(FoldedModel, DefaultViewShowsTopAndLeft)
{
    const FoldedScene scene = buildFoldedScene(model(PaperBoxType::type1), 300, 172.5);
    const Argb side = blendArgb(kFoldedBaseColour, kBlack, 0.14);
    const Argb flap = blendArgb(kFoldedBaseColour, kWhite, 0.1);
    const Argb bottom = blendArgb(kFoldedBaseColour, kBlack, 0.18);
    std::vector<std::size_t> sides;
    std::vector<std::size_t> flaps;
    std::size_t bottomAt = 0;
    for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
        if (*scene.shapes[i].fill == side)
            sides.push_back(i);
        if (*scene.shapes[i].fill == flap)
            flaps.push_back(i);
        if (*scene.shapes[i].fill == bottom)
            bottomAt = i;
    }
    ASSERT_EQ(sides.size(), 2u);
    ASSERT_EQ(flaps.size(), 2u);
    // The nearer side face, painted last, is the left one; the top flaps are painted over the bottom.
    EXPECT_LT(centreOf(scene.shapes[sides[1]].points).x, centreOf(scene.shapes[sides[0]].points).x);
    EXPECT_GT(flaps[0], bottomAt);
    // The front face is nearest of all.
    EXPECT_EQ(*scene.shapes.back().fill, kFoldedBaseColour);
}

TEST(FoldedModel, FixedModelsIgnoreTheBoxSize)
{
    for (const PaperBoxType style :
         {PaperBoxType::type1, PaperBoxType::type2, PaperBoxType::type3, PaperBoxType::type6}) {
        const FoldedScene small = buildFoldedScene(model(style, 10, 10, 10), 300, 172.5);
        const FoldedScene large = buildFoldedScene(model(style, 300, 200, 100), 300, 172.5);
        ASSERT_EQ(small.shapes.size(), large.shapes.size());
        for (std::size_t i = 0; i < small.shapes.size(); ++i)
            for (std::size_t j = 0; j < small.shapes[i].points.size(); ++j) {
                EXPECT_EQ(small.shapes[i].points[j].x, large.shapes[i].points[j].x);
                EXPECT_EQ(small.shapes[i].points[j].y, large.shapes[i].points[j].y);
            }
    }
    const FoldedScene a = buildFoldedScene(model(PaperBoxType::type5, 60, 40, 30), 300, 172.5);
    const FoldedScene b = buildFoldedScene(model(PaperBoxType::type5, 60, 40, 10), 300, 172.5);
    EXPECT_NE(a.shapes.front().points.front().y, b.shapes.front().points.front().y);
}

TEST(FoldedModel, PictureCentreHeight)
{
    // Every model is centred horizontally; the wire frame sits at 52 % of the height, the rest at 56 %.
    const struct
    {
        PaperBoxType style;
        double v;
    } cases[] = {{PaperBoxType::type1, 0.56}, {PaperBoxType::type5, 0.56}, {PaperBoxType::type6, 0.52}};
    for (const auto& c : cases) {
        const FoldedScene scene = buildFoldedScene(model(c.style), 300, 200);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const FoldedShape& shape : scene.shapes)
            for (const Point2& p : shape.points) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        EXPECT_NEAR((minX + maxX) / 2, 150, 1e-9);
        EXPECT_NEAR((minY + maxY) / 2, c.v * 200, 1e-9);
    }
}

TEST(FoldedModel, HalfFlapCaptions)
{
    const struct
    {
        double l, w, h;
        const char* texts[4];
    } cases[] = {
        {60, 40, 30, {"长 60", "宽 40", "高 30", "宽/2 20"}},
        {60.5, 45, 12.5, {"长 60.5", "宽 45", "高 12.5", "宽/2 22.5"}},
    };
    for (const auto& c : cases) {
        const double ch = 172.5;
        const FoldedModelInput in = model(PaperBoxType::type4, c.l, c.w, c.h);
        const FoldedScene scene = buildFoldedScene(in, 300, ch);
        ASSERT_EQ(scene.captions.size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(scene.captions[static_cast<std::size_t>(i)].text, c.texts[i]);
    }

    // The anchor is the edge's midpoint pushed 10·s (8·s for the flap) away from the model centre's image.
    const double s = 1;
    const FoldedModelInput in = model(PaperBoxType::type4);
    const FoldedScene scene = buildFoldedScene(in, 300, 172.5);
    const ModelSizes m = proportionalSizes(60, 40, 30, s, 45, 140);
    const auto c = cubeLocal(m.x, m.y, m.z);
    const auto mapV = [&](const Vec3& p) { return scene.fit.map(project(rot(p, -0.24, 0.35), s)); };
    const Point2 origin = mapV({0, 0, 0});
    const struct
    {
        Vec3 a, b;
        double push;
        double lift;
    } anchors[] = {
        {c[3], c[2], 10, 0},
        {c[3], c[7], 10, 0},
        {c[2], c[1], 10, 0},
        {{m.x / 2, -m.y / 2, 0.02 * m.z}, {-m.x / 2, -m.y / 2, 0.02 * m.z}, 8, 0.1 * 172.5},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const Point2 pa = mapV(anchors[i].a);
        const Point2 pb = mapV(anchors[i].b);
        const Point2 mid{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
        const double d = std::hypot(mid.x - origin.x, mid.y - origin.y);
        const Point2 expected{mid.x + (mid.x - origin.x) / d * anchors[i].push,
                              mid.y + (mid.y - origin.y) / d * anchors[i].push - anchors[i].lift};
        EXPECT_NEAR(scene.captions[i].anchor.x, expected.x, 1e-9) << i;
        EXPECT_NEAR(scene.captions[i].anchor.y, expected.y, 1e-9) << i;
    }
}

} // namespace
} // namespace welmora
