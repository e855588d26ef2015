#pragma once

#include "core/box/dash_pattern.h"
#include "core/box/paper_box_type.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace welmora {

// Geometry of the small shaded 3-D box beside the flat drawing. Model coordinates: x to the right,
// y downward (negative y is the top of the box), z toward the viewer. Points are turned by the view
// angles, projected with a simple perspective, fitted into the canvas, and faces are painted from
// back to front. Everything here is pure; the painter only fills and strokes what it is given.

struct Vec3
{
    double x = 0;
    double y = 0;
    double z = 0;
};

using Argb = std::uint32_t;

inline constexpr Argb kFoldedBaseColour = 0xFFE9D8C3;  // K
inline constexpr Argb kFoldedInnerColour = 0xFFF6EFE6; // I
inline constexpr Argb kFoldedLidColour = 0xFFD8B27B;   // J, the opened-lid box
inline constexpr Argb kFoldedFlapColour = 0xFFD6B38A;  // the half flap and the lifted lid
inline constexpr Argb kBlack = 0xFF000000;
inline constexpr Argb kWhite = 0xFFFFFFFF;

// Every channel, alpha included, moves from c toward d by t (rounded to the nearest level).
Argb blendArgb(Argb c, Argb d, double t);

enum class FoldedStroke
{
    none,
    edge,      // black, 1.6 wide
    type3Edge, // 0xFF6A4A2F, 1.2 wide
};

inline constexpr double kEdgeStrokeWidth = 1.6;
inline constexpr Argb kType3EdgeColour = 0xFF6A4A2F;
inline constexpr double kType3EdgeStrokeWidth = 1.2;

struct FoldedView
{
    double s = 1;
    double pitch = -0.24;
    double yaw = 0.35;
};

// Turn about x by pitch, then about the vertical axis by yaw.
Vec3 rot(const Vec3& p, double pitch, double yaw);
// Perspective with the eye 520·s in front of the model.
Point2 project(const Vec3& rotated, double s);

// Maps projected points into the canvas.
struct FoldedFit
{
    double fit = 1;
    double offX = 0;
    double offY = 0;

    Point2 map(Point2 p) const { return {p.x * fit + offX, p.y * fit + offY}; }
};

// Scales the projected points' bounding box into the canvas less a 10·s margin on each side, times
// `factor`, centred horizontally and at `v` of the height.
FoldedFit fitProjected(const std::vector<Point2>& projected, double canvasWidth, double canvasHeight,
                       double s, double factor, double v);

// The eight corners of a box of sizes X, Y, Z around a centre: 0-1-2-3 front, 4-5-6-7 back.
std::array<Vec3, 8> cubeLocal(double x, double y, double z, const Vec3& centre = {});

// Turns a point by `angle` about the line parallel to x through (y0, z0): opens the lid.
Vec3 rotXAbout(const Vec3& p, double angle, double y0, double z0);

struct ModelSizes
{
    double x = 0;
    double y = 0;
    double z = 0;
};

// Sizes that follow the box's proportions: missing dimensions fall back to 60 × 40 × 30, the largest
// maps to 120·s, widths and depths stay within 70·s … 170·s and the height within the given range.
ModelSizes proportionalSizes(double length, double width, double height, double s, double minHeight,
                             double maxHeight);

struct FoldedFace
{
    std::vector<Vec3> corners;
    Argb fill = kFoldedBaseColour;
    FoldedStroke stroke = FoldedStroke::edge;
    double depth = 0;
};

// Mean z of the corners after turning: larger is nearer the viewer.
double averageDepth(const std::vector<Vec3>& corners, double pitch, double yaw);

// Fills each face's depth, then orders them farthest first; faces of equal depth keep their order.
void sortFacesByDepth(std::vector<FoldedFace>& faces, double pitch, double yaw);

// A polygon or polyline in canvas pixels, painted in list order.
struct FoldedShape
{
    std::vector<Point2> points;
    bool closed = true;
    std::optional<Argb> fill;
    FoldedStroke stroke = FoldedStroke::edge;
};

// A caption centred on its anchor (black, regular weight, 12·s).
struct FoldedCaption
{
    std::string text;
    Point2 anchor;
};

struct FoldedModelInput
{
    PaperBoxType style = PaperBoxType::type1;
    FoldedView view;
    double length = 0;
    double width = 0;
    double height = 0;
};

struct FoldedScene
{
    FoldedFit fit;
    std::vector<FoldedShape> shapes;
    std::vector<FoldedCaption> captions;
};

FoldedScene buildFoldedScene(const FoldedModelInput& input, double canvasWidth, double canvasHeight);

} // namespace welmora
