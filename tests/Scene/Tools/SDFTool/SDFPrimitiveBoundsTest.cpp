// Bounds of SDF primitives: shape types, torus arcs, clipping, shells and arrays.

#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tav {
namespace {

SDFPrimitive primitive(int type, const vec3& dims)
{
    SDFPrimitive p;
    p.shape = uint8_t(type);
    p.dims = dims;
    return p;
}

// Compares each axis on its own, so a failure names the case and the axis. The tolerance covers
// float dimensions widened to double.
void expectBox(const Box& box, const dvec3& min, const dvec3& max, const char* what)
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(box.min[k], min[k], 1e-6) << what << ", axis " << k;
        EXPECT_NEAR(box.max[k], max[k], 1e-6) << what << ", axis " << k;
    }
}

// Sine and cosine of 45 degrees, half the opening of the 90 degree torus arcs below.
const double S45 = std::sqrt(0.5);

// Dimensions are full sizes, so a sphere of 2 has radius 1. The torus of 2 and 0.5 has ring radius
// 1 and tube radius 0.25 and reaches 1.25. Its arc is centred on +y: the ends lie at x = ±S45, y =
// S45, and the tube adds 0.25 around them.
TEST(SDFPrimitiveBoundsTest, BoxesOfTheShapeTypes)
{
    SDFPrimitive sphere = primitive(0, vec3(2, 0, 0));
    sphere.centerOffset = vec3(1, 0, 0);
    SDFPrimitive openTorus = primitive(SDFPrimitive::TORUS_SHAPE, vec3(2, 0.5f, 90));
    // The ray-march form of the same torus: its angle in radians.
    SDFPrimitive torusArc = primitive(SDFPrimitive::TORUS_ARC_SHAPE, vec3(2, 0.5f, float(M_PI / 2)));
    SDFPrimitive bentCapsule = primitive(SDFPrimitive::BENT_CAPSULE_SHAPE, vec3(1, 1, 1));
    bentCapsule.bezier[0] = vec4(0, 1, 0.5f, 0);
    // The capsule's dimensions are its two end diameters and its length: it spans -1 - 0.2 = -1.2
    // to 1 + 0.5 = 1.5 in x, and the larger end sets the width.
    const struct {
        const char* what;
        SDFPrimitive shape;
        bool arcExact;
        dvec3 min, max;
    } cases[] = {
        {"sphere off centre", sphere, true, {0, -1, -1}, {2, 1, 1}},
        {"box", primitive(2, vec3(1, 2, 3)), true, {-0.5, -1, -1.5}, {0.5, 1, 1.5}},
        {"cylinder", primitive(3, vec3(1, 2, 3)), true, {-0.5, -0.5, -1}, {0.5, 0.5, 1}},
        {"closed torus", primitive(4, vec3(2, 0.5f, 360)), true, {-1.25, -1.25, -0.25}, {1.25, 1.25, 0.25}},
        {"open torus, box of the whole ring", openTorus, false, {-1.25, -1.25, -0.25}, {1.25, 1.25, 0.25}},
        {"open torus, box of the arc", openTorus, true, {-S45 - 0.25, S45 - 0.25, -0.25}, {S45 + 0.25, 1.25, 0.25}},
        {"torus arc in radians", torusArc, true, {-S45 - 0.25, S45 - 0.25, -0.25}, {S45 + 0.25, 1.25, 0.25}},
        {"chainlink", primitive(5, vec3(2, 0.5f, 1)), true, {-1.75, -1.25, -0.25}, {1.75, 1.25, 0.25}},
        {"capsule with a larger far end", primitive(7, vec3(0.4f, 1, 2)), true, {-1.2, -0.5, -0.5}, {1.5, 0.5, 0.5}},
        {"bent capsule with its joint", bentCapsule, true, {-1.5, -1.5, -1.5}, {1.5, 1.5, 1.5}},
        {"helix circle", primitive(10, vec3(2, 1, 0.5f)), true, {-1.25, -1.25, -0.5}, {1.25, 1.25, 0.5}},
        {"helix box", primitive(12, vec3(2, 1, 0.5f)), true, {-1.35, -1.35, -0.5}, {1.35, 1.35, 0.5}},
    };
    for (const auto& c : cases)
        expectBox(c.shape.bounds(false, c.arcExact), c.min, c.max, c.what);
    // An unknown shape type has an empty box.
    EXPECT_TRUE(primitive(42, vec3(1, 1, 1)).typeBounds().isEmpty());
}

TEST(SDFPrimitiveBoundsTest, BezierShapesBoundTheirTube)
{
    SDFPrimitive bezier = primitive(SDFPrimitive::BEZIER_SHAPE, vec3(1, 0, 0));
    const std::array<vec4, 4> controls = bezier.bezierPoints();
    EXPECT_FLOAT_EQ(controls[1].x, -controls[2].x);
    for (const vec4& point : controls) {
        EXPECT_EQ(point.y, 0.0f);
        EXPECT_EQ(point.z, 0.0f);
    }
    // The first control is passed on unchanged, and the second keeps its w.
    EXPECT_EQ(controls[0], bezier.bezier[0]);
    EXPECT_EQ(controls[1].w, bezier.bezier[1].w);
    // The curve runs from -0.5 to 0.5 on x; its ends have radius 0.05 (half of it at scale 1).
    const Box box = bezier.typeBounds();
    EXPECT_NEAR(box.min.x, -0.525, 1e-6);
    EXPECT_NEAR(box.max.x, 0.525, 1e-6);
    // The controls all lie on the x axis, so the extent in y comes from the tube alone. More than
    // 0.025 means that it is thicker somewhere than at its ends.
    EXPECT_GT(box.max.y, 0.025);
    EXPECT_NEAR(box.max.y, -box.min.y, 1e-9);
}

// Starting from radius 1 and thickness 0.1, modes 0 and 1 add nothing outside, mode 2 adds the
// whole thickness and mode 3 half of it. Without an array, arrayBounds gives the same box.
TEST(SDFPrimitiveBoundsTest, ShellsGrowByTheirModesThickness)
{
    for (const auto& [mode, grown] : {std::pair{0, 1.0}, {1, 1.0}, {2, 1.1}, {3, 1.05}}) {
        SDFPrimitive sphere = primitive(0, vec3(2, 0, 0));
        sphere.shellMode = uint8_t(mode);
        sphere.shellThickness = 0.1f;
        expectBox(sphere.bounds(true, true), dvec3(-grown), dvec3(grown), "shell");
        expectBox(sphere.arrayBounds(), dvec3(-grown), dvec3(grown), "shell");
    }
}

// Clip limits are fractions from -1 to 1 across the reference box, so 0 is its middle. With a
// reference from -2 to 2, the range 0 to 1 becomes 0 to 2, which cuts the box that reached from -3
// to 3.
TEST(SDFPrimitiveBoundsTest, ClipRangesCutTheBox)
{
    const SDFPrimitive unclipped = primitive(0, vec3(2, 0, 0));
    const Box box(dvec3(-1, -1, -1), dvec3(1, 1, 1));
    EXPECT_EQ(unclipped.clipBounds(box, box), box);

    SDFPrimitive clipped = unclipped;
    clipped.clipMin.x = 0.0f;
    expectBox(clipped.clipBounds(box, box), {0, -1, -1}, {1, 1, 1}, "clip x from 0 to 1");
    // The reference sets the scale of the fractions; the box is only ever cut.
    expectBox(clipped.clipBounds(Box(dvec3(-3, -1, -1), dvec3(3, 1, 1)), Box(dvec3(-2, -1, -1), dvec3(2, 1, 1))),
              {0, -1, -1}, {2, 1, 1}, "reference twice as wide");
}

// The y range from 1 to 1 leaves no thickness, so x stays at ±1: neither the shell's 0.5 nor the
// three array copies are added.
TEST(SDFPrimitiveBoundsTest, AClipThatEmptiesAnAxisEndsTheShellBoundsUngrown)
{
    SDFPrimitive p = primitive(0, vec3(2, 0, 0));
    p.shellMode = SDFPrimitive::OUTER_SHELL;
    p.shellThickness = 0.5f;
    p.clipMin.y = 1.0f;
    p.clipMax.y = 1.0f;
    p.arrayCount = {3, 1, 1};
    const Box box = p.shellBounds();
    EXPECT_NEAR(box.min.x, -1, 1e-9);
    EXPECT_NEAR(box.max.x, 1, 1e-9);
    EXPECT_GE(box.min.y, box.max.y);

    // Clipping the shell instead grows first and clips against the grown shape.
    p.clipShell = 1;
    // The shell first grows the sphere to 1.5, and the upper half of that is y from 0 to 1.5.
    // Clipping before growing would have put the lower side at -0.5.
    p.clipMin.y = 0.0f;
    p.clipMax.y = 1.0f;
    p.arrayCount = {1, 1, 1};
    expectBox(p.shellBounds(), {-1.5, 0, -1.5}, {1.5, 1.5, 1.5}, "clipped shell");
}

// The sphere has radius 0.5, and the three copies add 1 at both ends of x, giving 1.5.
TEST(SDFPrimitiveBoundsTest, LinearArraysGrowByTheirCopies)
{
    SDFPrimitive p = primitive(0, vec3(1, 0, 0));
    p.arrayCount = {3, 1, 1};
    expectBox(p.shellBounds(), {-1.5, -0.5, -0.5}, {1.5, 0.5, 0.5}, "three copies along x, step 2");

    p.arrayCount = {2, 3, 4};
    // Counts of 2, 3 and 4 give (count - 1) / 2, half the number of steps between the first and
    // last copy.
    EXPECT_EQ(p.arrayCenterOffset(), vec3(0.5f, 1.0f, 1.5f));
    p.arrayCount = {0, 1, 2};
    EXPECT_EQ(p.arrayCenterOffset(), vec3(0.5f, 0.0f, 0.5f));
    p.arrayCount = {1, 1, 1};
    EXPECT_FALSE(p.hasLinearArray());
    EXPECT_EQ(p.arrayCenterOffset(), vec3());
}

// A single copy makes no circular array, so the radius has no effect and the box stays that of the
// sphere.
TEST(SDFPrimitiveBoundsTest, CircularArraysCoverEveryTurnedCopy)
{
    SDFPrimitive p = primitive(0, vec3(1, 0, 0));
    p.arrayKind = 6; // about z
    p.arrayRadius = 2.0f;
    p.circularCount = 1;
    expectBox(p.shellBounds(), dvec3(-0.5), dvec3(0.5), "one copy");

    // Two copies over half a turn: the copy moved out by the radius, and the same turned about z.
    p.circularCount = 2;
    p.arrayAngle = float(M_PI);
    EXPECT_TRUE(p.hasCircularArray());
    // The copy's centre lies 1 out from the axis, and half a turn puts the other at -1. With the
    // sphere's 0.5 that makes ±1.5 in x, while y and z keep the sphere's extent.
    expectBox(p.shellBounds(), {-1.5, -0.5, -0.5}, {1.5, 0.5, 0.5}, "two copies about z");

    // About x the plane is (y, z).
    p.arrayKind = 2;
    // The same copies now spread along y, the first axis of the plane, and x keeps the sphere's
    // extent.
    expectBox(p.shellBounds(), {-0.5, -1.5, -0.5}, {0.5, 1.5, 0.5}, "two copies about x");
}

} // namespace
} // namespace tav
