#include "core/box/folded_model.h"

#include "core/box/box_metrics.h"

#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

constexpr double kEyeDistance = 520;
constexpr double kReferenceSize = 120;
constexpr double kLidOpening = 0.7;

struct Pipeline
{
    FoldedView view;
    FoldedFit fit;

    Point2 projected(const Vec3& p) const { return project(rot(p, view.pitch, view.yaw), view.s); }
    Point2 mapV(const Vec3& p) const { return fit.map(projected(p)); }
};

Pipeline fitted(const FoldedView& view, const std::vector<Vec3>& points, double cw, double ch, double factor,
                double v)
{
    Pipeline pipe{view, {}};
    std::vector<Point2> projected;
    projected.reserve(points.size());
    for (const Vec3& p : points)
        projected.push_back(pipe.projected(p));
    pipe.fit = fitProjected(projected, cw, ch, view.s, factor, v);
    return pipe;
}

Vec3 midpoint(const Vec3& a, const Vec3& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

Point2 midpoint(Point2 a, Point2 b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

template <std::size_t N>
std::vector<Vec3> pick(const std::array<Vec3, N>& c, std::initializer_list<int> indices)
{
    std::vector<Vec3> out;
    out.reserve(indices.size());
    for (int i : indices)
        out.push_back(c[static_cast<std::size_t>(i)]);
    return out;
}

FoldedFace face(std::vector<Vec3> corners, Argb fill, FoldedStroke stroke = FoldedStroke::edge)
{
    return {std::move(corners), fill, stroke, 0};
}

std::vector<Point2> mapAll(const Pipeline& pipe, const std::vector<Vec3>& corners)
{
    std::vector<Point2> out;
    out.reserve(corners.size());
    for (const Vec3& c : corners)
        out.push_back(pipe.mapV(c));
    return out;
}

void paintSorted(FoldedScene& scene, const Pipeline& pipe, std::vector<FoldedFace> faces)
{
    sortFacesByDepth(faces, pipe.view.pitch, pipe.view.yaw);
    for (const FoldedFace& f : faces)
        scene.shapes.push_back({mapAll(pipe, f.corners), true, f.fill, f.stroke});
}

void outline(FoldedScene& scene, const Pipeline& pipe, std::vector<Vec3> corners)
{
    scene.shapes.push_back({mapAll(pipe, corners), true, std::nullopt, FoldedStroke::edge});
}

std::vector<Vec3> concat(std::vector<Vec3> a, const std::vector<Vec3>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <std::size_t N> std::vector<Vec3> all(const std::array<Vec3, N>& c)
{
    return {c.begin(), c.end()};
}

ModelSizes fixedSizes(double s)
{
    return {120 * s, 75 * s, 90 * s};
}

// type1, type2: a closed box whose top is two flaps meeting in the middle.
void buildClosedBox(FoldedScene& scene, const FoldedView& view, double cw, double ch)
{
    const ModelSizes m = fixedSizes(view.s);
    const auto c = cubeLocal(m.x, m.y, m.z);
    const Pipeline pipe = fitted(view, all(c), cw, ch, 0.92, 0.56);
    scene.fit = pipe.fit;
    const Vec3 t = midpoint(c[0], c[1]);
    const Vec3 u = midpoint(c[4], c[5]);
    const Argb k = kFoldedBaseColour;
    paintSorted(scene, pipe,
                {
                    face(pick(c, {0, 1, 2, 3}), k),
                    face(pick(c, {4, 5, 6, 7}), blendArgb(k, kBlack, 0.08)),
                    face(pick(c, {1, 5, 6, 2}), blendArgb(k, kBlack, 0.14)),
                    face(pick(c, {0, 3, 7, 4}), blendArgb(k, kBlack, 0.14)),
                    face({c[0], t, u, c[4]}, blendArgb(k, kWhite, 0.1)),
                    face({t, c[1], c[5], u}, blendArgb(k, kWhite, 0.1)),
                    face(pick(c, {3, 2, 6, 7}), blendArgb(k, kBlack, 0.18)),
                });
}

// type3: the top is one lid hinged on the back edge and opened by 0.7 rad.
void buildOpenedLid(FoldedScene& scene, const FoldedView& view, double cw, double ch)
{
    const ModelSizes m = fixedSizes(view.s);
    const double X = m.x;
    const double Y = m.y;
    const double Z = m.z;
    const auto c = cubeLocal(X, Y, Z);
    std::vector<Vec3> lid = {{-X / 2, -Y / 2, -Z / 2},
                             {X / 2, -Y / 2, -Z / 2},
                             {X / 2, -Y / 2, 0.56 * Z},
                             {-X / 2, -Y / 2, 0.56 * Z}};
    for (Vec3& p : lid)
        p = rotXAbout(p, kLidOpening, -Y / 2, -Z / 2);
    const Pipeline pipe = fitted(view, concat(all(c), lid), cw, ch, 0.92, 0.56);
    scene.fit = pipe.fit;
    const Argb j = kFoldedLidColour;
    const FoldedStroke st = FoldedStroke::type3Edge;
    paintSorted(scene, pipe,
                {
                    face(pick(c, {0, 1, 2, 3}), j, st),
                    face(pick(c, {0, 4, 7, 3}), blendArgb(j, kBlack, 0.18), st),
                    face(pick(c, {1, 2, 6, 5}), blendArgb(j, kBlack, 0.18), st),
                    face(pick(c, {4, 5, 6, 7}), blendArgb(j, kBlack, 0.1), st),
                    face(pick(c, {3, 2, 6, 7}), blendArgb(j, kBlack, 0.22), st),
                    face(lid, blendArgb(j, kWhite, 0.1), st),
                });
}

// Pushes a caption anchor away from the model centre's image so it clears the edge it names.
Point2 pushOutward(Point2 p, Point2 origin, double distance)
{
    const double dx = p.x - origin.x;
    const double dy = p.y - origin.y;
    const double len = std::hypot(dx, dy);
    if (len < 0.001)
        return p;
    return {p.x + dx / len * distance, p.y + dy / len * distance};
}

// type4: the back half of the top is covered by one flap; the front half shows the floor. The model
// carries the box's dimensions as captions.
void buildHalfFlap(FoldedScene& scene, const FoldedModelInput& in, double cw, double ch)
{
    const FoldedView& view = in.view;
    const double s = view.s;
    const ModelSizes m = proportionalSizes(in.length, in.width, in.height, s, 45 * s, 140 * s);
    const double X = m.x;
    const double Y = m.y;
    const double Z = m.z;
    const auto c = cubeLocal(X, Y, Z);
    const std::vector<Vec3> flap = {{-X / 2, -Y / 2, -Z / 2},
                                    {X / 2, -Y / 2, -Z / 2},
                                    {X / 2, -Y / 2, 0.02 * Z},
                                    {-X / 2, -Y / 2, 0.02 * Z}};
    const Pipeline pipe = fitted(view, concat(all(c), flap), cw, ch, 0.726, 0.56);
    scene.fit = pipe.fit;
    const Argb k = kFoldedBaseColour;
    paintSorted(scene, pipe,
                {
                    face(pick(c, {0, 1, 2, 3}), k),
                    face(pick(c, {0, 4, 7, 3}), blendArgb(k, kBlack, 0.14)),
                    face(pick(c, {1, 2, 6, 5}), blendArgb(k, kBlack, 0.14)),
                    face(pick(c, {4, 5, 6, 7}), blendArgb(k, kBlack, 0.08)),
                    face(pick(c, {3, 2, 6, 7}), kFoldedInnerColour),
                    face(flap, kFoldedFlapColour),
                });

    const Point2 origin = pipe.mapV({0, 0, 0});
    auto anchor = [&](const Vec3& a, const Vec3& b, double distance) {
        return pushOutward(midpoint(pipe.mapV(a), pipe.mapV(b)), origin, distance);
    };
    Point2 flapAnchor = anchor(flap[2], flap[3], 8 * s);
    flapAnchor.y -= 0.1 * ch;
    scene.captions = {
        {"长 " + formulaNumber(in.length), anchor(c[3], c[2], 10 * s)},
        {"宽 " + formulaNumber(in.width), anchor(c[3], c[7], 10 * s)},
        {"高 " + formulaNumber(in.height), anchor(c[2], c[1], 10 * s)},
        {"宽/2 " + formulaNumber(in.width / 2), flapAnchor},
    };
}

// type5: a tray without a top, sitting a little low in the picture.
void buildOpenTray(FoldedScene& scene, const FoldedModelInput& in, double cw, double ch)
{
    const double s = in.view.s;
    const ModelSizes m = proportionalSizes(in.length, in.width, in.height, s, 55 * s, 150 * s);
    const auto c = cubeLocal(m.x, m.y, m.z, {0, 0.12 * m.y, 0});
    const Pipeline pipe = fitted(in.view, all(c), cw, ch, 0.92, 0.56);
    scene.fit = pipe.fit;
    const Argb k = kFoldedBaseColour;
    paintSorted(scene, pipe,
                {
                    face(pick(c, {0, 1, 2, 3}), k),
                    face(pick(c, {4, 5, 6, 7}), blendArgb(k, kBlack, 0.08)),
                    face(pick(c, {1, 5, 6, 2}), blendArgb(k, kBlack, 0.14)),
                    face(pick(c, {0, 3, 7, 4}), blendArgb(k, kBlack, 0.14)),
                    face(pick(c, {3, 2, 6, 7}), kFoldedInnerColour),
                });
    outline(scene, pipe, pick(c, {0, 1, 5, 4}));
}

// type6: no model of its own, only a wire frame with the seam of the top flaps.
void buildWireFrame(FoldedScene& scene, const FoldedView& view, double cw, double ch)
{
    const ModelSizes m = fixedSizes(view.s);
    const auto c = cubeLocal(m.x, m.y, m.z);
    const Pipeline pipe = fitted(view, all(c), cw, ch, 1.0, 0.52);
    scene.fit = pipe.fit;
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::array<Point2, 8> p;
    for (std::size_t i = 0; i < 8; ++i)
        p[i] = pipe.mapV(c[i]);
    for (const auto& e : kEdges)
        scene.shapes.push_back({{p[static_cast<std::size_t>(e[0])], p[static_cast<std::size_t>(e[1])]},
                                false,
                                std::nullopt,
                                FoldedStroke::edge});
    scene.shapes.push_back(
        {{midpoint(p[0], p[1]), midpoint(p[4], p[5])}, false, std::nullopt, FoldedStroke::edge});
}

struct WallThickness
{
    double tx = 0;
    double tz = 0;
    double tm = 0;
};

WallThickness wallThickness(const std::array<Vec3, 8>& e, double s)
{
    const double X = std::abs(e[1].x - e[0].x);
    const double Z = std::abs(e[0].z - e[4].z);
    const double t = std::clamp(std::min(X, Z) * 0.07, 3 * s, 10 * s);
    const double tx = std::min(t, 0.45 * X);
    const double tz = std::min(t, 0.45 * Z);
    return {tx, tz, std::min(tx, tz)};
}

// Inner corners numbered like the outer ones; `topY` and `bottomY` give the inner rim and floor.
std::array<Vec3, 8> innerCorners(const std::array<Vec3, 8>& e, const WallThickness& w, double topY,
                                 double bottomY)
{
    const double left = e[0].x + w.tx;
    const double right = e[1].x - w.tx;
    const double front = e[0].z - w.tz;
    const double back = e[4].z + w.tz;
    return {{{left, topY, front},
             {right, topY, front},
             {right, bottomY, front},
             {left, bottomY, front},
             {left, topY, back},
             {right, topY, back},
             {right, bottomY, back},
             {left, bottomY, back}}};
}

void drawOpenTopBox(FoldedScene& scene, const Pipeline& pipe, const std::array<Vec3, 8>& e, Argb c, Argb n)
{
    const WallThickness w = wallThickness(e, pipe.view.s);
    const auto i = innerCorners(e, w, e[0].y, e[2].y - 0.35 * w.tm);
    const Argb wall = blendArgb(n, kBlack, 0.06);
    paintSorted(scene, pipe,
                {
                    face(pick(e, {0, 1, 2, 3}), c),
                    face(pick(e, {4, 5, 6, 7}), blendArgb(c, kBlack, 0.08)),
                    face(pick(e, {1, 5, 6, 2}), blendArgb(c, kBlack, 0.14)),
                    face(pick(e, {0, 3, 7, 4}), blendArgb(c, kBlack, 0.14)),
                    face(pick(e, {3, 2, 6, 7}), blendArgb(c, kBlack, 0.18)),
                    face(pick(i, {0, 1, 2, 3}), wall),
                    face(pick(i, {4, 5, 6, 7}), wall),
                    face(pick(i, {1, 5, 6, 2}), wall),
                    face(pick(i, {0, 3, 7, 4}), wall),
                    face(pick(i, {3, 2, 6, 7}), n),
                });
    outline(scene, pipe, pick(e, {0, 1, 5, 4}));
    outline(scene, pipe, pick(i, {0, 1, 5, 4}));
}

void drawOpenBottomLid(FoldedScene& scene, const Pipeline& pipe, const std::array<Vec3, 8>& e, Argb c, Argb n)
{
    const WallThickness w = wallThickness(e, pipe.view.s);
    const auto i = innerCorners(e, w, e[0].y + 0.35 * w.tm, e[2].y);
    const Argb wall = blendArgb(n, kBlack, 0.06);
    paintSorted(scene, pipe,
                {
                    face(pick(e, {0, 1, 2, 3}), c),
                    face(pick(e, {4, 5, 6, 7}), blendArgb(c, kBlack, 0.08)),
                    face(pick(e, {0, 3, 7, 4}), blendArgb(c, kBlack, 0.14)),
                    face(pick(e, {1, 5, 6, 2}), blendArgb(c, kBlack, 0.14)),
                    face(pick(e, {0, 1, 5, 4}), blendArgb(c, kWhite, 0.08)),
                    face(pick(i, {0, 1, 5, 4}), n),
                    face(pick(i, {0, 1, 2, 3}), wall),
                    face(pick(i, {4, 5, 6, 7}), wall),
                    face(pick(i, {1, 5, 6, 2}), wall),
                    face(pick(i, {0, 3, 7, 4}), wall),
                });
    outline(scene, pipe, pick(e, {3, 2, 6, 7}));
    outline(scene, pipe, pick(i, {3, 2, 6, 7}));
}

// type7: the base tray with its lid lifted above it; the lid is always painted over the base.
void buildTrayAndLid(FoldedScene& scene, const FoldedModelInput& in, double cw, double ch)
{
    const double s = in.view.s;
    const ModelSizes m = proportionalSizes(in.length, in.width, in.height, s, 45 * s, 140 * s);
    const auto base = cubeLocal(m.x, m.y, m.z, {0, 0.22 * m.y, 0});
    const double lidHeight = std::clamp(0.55 * m.y, std::min(28 * s, m.y), m.y);
    const auto lid = cubeLocal(1.06 * m.x, lidHeight, 1.06 * m.z, {0, -0.7 * m.y, 0});
    const Pipeline pipe = fitted(in.view, concat(all(base), all(lid)), cw, ch, 0.92, 0.56);
    scene.fit = pipe.fit;
    drawOpenTopBox(scene, pipe, base, kFoldedBaseColour, kFoldedInnerColour);
    drawOpenBottomLid(scene, pipe, lid, kFoldedFlapColour, kFoldedInnerColour);
}

} // namespace

Argb blendArgb(Argb c, Argb d, double t)
{
    Argb out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = static_cast<double>((c >> shift) & 0xFFu);
        const double b = static_cast<double>((d >> shift) & 0xFFu);
        const double v = std::clamp(std::round(a + (b - a) * t), 0.0, 255.0);
        out |= static_cast<Argb>(v) << shift;
    }
    return out;
}

Vec3 rot(const Vec3& p, double pitch, double yaw)
{
    const double y1 = p.y * std::cos(pitch) - p.z * std::sin(pitch);
    const double z1 = p.y * std::sin(pitch) + p.z * std::cos(pitch);
    const double x2 = p.x * std::cos(yaw) + z1 * std::sin(yaw);
    const double z2 = -p.x * std::sin(yaw) + z1 * std::cos(yaw);
    return {x2, y1, z2};
}

Point2 project(const Vec3& r, double s)
{
    const double f = kEyeDistance * s / (kEyeDistance * s - r.z);
    return {r.x * f, r.y * f};
}

FoldedFit fitProjected(const std::vector<Point2>& projected, double cw, double ch, double s, double factor,
                       double v)
{
    if (projected.empty())
        return {1, cw / 2, v * ch};
    double minX = projected.front().x;
    double maxX = minX;
    double minY = projected.front().y;
    double maxY = minY;
    for (const Point2& p : projected) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double spanX = std::max(std::abs(maxX - minX), 1.0);
    const double spanY = std::max(std::abs(maxY - minY), 1.0);
    const double fit = std::min((cw - 20 * s) / spanX, (ch - 20 * s) / spanY) * factor;
    return {fit, 0.5 * cw - (minX + maxX) / 2 * fit, v * ch - (minY + maxY) / 2 * fit};
}

std::array<Vec3, 8> cubeLocal(double x, double y, double z, const Vec3& o)
{
    const double hx = x / 2;
    const double hy = y / 2;
    const double hz = z / 2;
    return {{{o.x - hx, o.y - hy, o.z + hz},
             {o.x + hx, o.y - hy, o.z + hz},
             {o.x + hx, o.y + hy, o.z + hz},
             {o.x - hx, o.y + hy, o.z + hz},
             {o.x - hx, o.y - hy, o.z - hz},
             {o.x + hx, o.y - hy, o.z - hz},
             {o.x + hx, o.y + hy, o.z - hz},
             {o.x - hx, o.y + hy, o.z - hz}}};
}

Vec3 rotXAbout(const Vec3& p, double angle, double y0, double z0)
{
    const double dy = p.y - y0;
    const double dz = p.z - z0;
    return {p.x, dy * std::cos(angle) - dz * std::sin(angle) + y0,
            dy * std::sin(angle) + dz * std::cos(angle) + z0};
}

ModelSizes proportionalSizes(double length, double width, double height, double s, double minHeight,
                             double maxHeight)
{
    // "Not greater than 0" also catches NaN, which must not reach the clamps.
    const double l = length > 0 ? length : 60;
    const double w = width > 0 ? width : 40;
    const double h = height > 0 ? height : 30;
    const double g = kReferenceSize * s / std::max(1.0, std::max({l, w, h}));
    return {std::clamp(l * g, 70 * s, 170 * s), std::clamp(h * g, minHeight, maxHeight),
            std::clamp(w * g, 70 * s, 170 * s)};
}

double averageDepth(const std::vector<Vec3>& corners, double pitch, double yaw)
{
    if (corners.empty())
        return 0;
    double sum = 0;
    for (const Vec3& c : corners)
        sum += rot(c, pitch, yaw).z;
    return sum / static_cast<double>(corners.size());
}

void sortFacesByDepth(std::vector<FoldedFace>& faces, double pitch, double yaw)
{
    for (FoldedFace& f : faces)
        f.depth = averageDepth(f.corners, pitch, yaw);
    std::stable_sort(faces.begin(), faces.end(),
                     [](const FoldedFace& a, const FoldedFace& b) { return a.depth < b.depth; });
}

FoldedScene buildFoldedScene(const FoldedModelInput& input, double cw, double ch)
{
    FoldedScene scene;
    switch (input.style) {
    case PaperBoxType::type1:
    case PaperBoxType::type2:
        buildClosedBox(scene, input.view, cw, ch);
        break;
    case PaperBoxType::type3:
        buildOpenedLid(scene, input.view, cw, ch);
        break;
    case PaperBoxType::type4:
        buildHalfFlap(scene, input, cw, ch);
        break;
    case PaperBoxType::type5:
        buildOpenTray(scene, input, cw, ch);
        break;
    case PaperBoxType::type6:
        buildWireFrame(scene, input.view, cw, ch);
        break;
    case PaperBoxType::type7:
        buildTrayAndLid(scene, input, cw, ch);
        break;
    }
    return scene;
}

} // namespace welmora
