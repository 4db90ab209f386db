// The evaluation form of SDF primitives: the shapes that are drawn in place of the edited ones.

#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// Builds a capsule as it is stored: both end sizes first, then the length, with the bend in
// shapeParam.
SDFPrimitive capsuleRecord(float R0, float R1, float H, float bend)
{
    SDFPrimitive p;
    p.shape = SDFPrimitive::CAPSULE_SHAPE;
    p.dims = vec3(R0, R1, H);
    p.shapeParam = bend;
    return p;
}

TEST(SDFPrimitiveEvaluationTest, ShapesBecomeWhatIsDrawn)
{
    const struct {
        const char* name;
        SDFPrimitive record;
        int shape;
        vec3 dims;
        vec3 centerOffset;
    } cases[] = {
        {"a capsule inside its R1 end", capsuleRecord(0.2f, 1.0f, 0.3f, 1.0f), 0, vec3(1.0f, 1.0f, 0.3f), vec3(0.15f, 0, 0)},
        {"a capsule inside its R0 end", capsuleRecord(1.0f, 0.2f, 0.3f, 1.0f), 0, vec3(1.0f, 0.2f, 0.3f), vec3(-0.15f, 0, 0)},
        {"a near-zero bend is straight", capsuleRecord(0.4f, 0.4f, 0.8f, 0.01f), 6, vec3(0.4f, 0.8f, 0.4f), vec3()},
        {"a bend beyond 2 is straight", capsuleRecord(0.4f, 0.4f, 0.8f, 3.0f), 6, vec3(0.4f, 0.8f, 0.4f), vec3()},
        {"straight with two radii", capsuleRecord(0.4f, 0.5f, 0.8f, 3.0f), 7, vec3(0.4f, 0.5f, 0.8f), vec3()},
        {"bent the other way", capsuleRecord(0.4f, 0.5f, 0.8f, -1.0f), 9, vec3(0.4f, 0.5f, 0.8f), vec3()},
        {"bent", capsuleRecord(0.4f, 0.5f, 0.8f, 1.0f), 8, vec3(0.4f, 0.5f, 0.8f), vec3()},
    };
    for (const auto& c : cases) {
        // evaluationForm changes the object in place, so the case's record is copied first.
        SDFPrimitive p = c.record;
        p.evaluationForm();
        EXPECT_EQ(p.shape, c.shape) << c.name;
        EXPECT_EQ(p.dims, c.dims) << c.name;
        EXPECT_EQ(p.centerOffset, c.centerOffset) << c.name;
    }
}

TEST(SDFPrimitiveEvaluationTest, ABentCapsuleKeepsItsBendInTheFirstCurvePoint)
{
    SDFPrimitive p = capsuleRecord(0.4f, 0.5f, 0.8f, -1.0f);
    p.evaluationForm();
    ASSERT_EQ(p.shape, SDFPrimitive::BENT_CAPSULE_OTHER_SHAPE);
    EXPECT_LT(p.bezier[0].z, 0.0f);
    EXPECT_NEAR(p.bezier[0].x, -0.0520672f, 1e-6);
    EXPECT_NEAR(p.bezier[0].y, 0.729335f, 1e-6);
    EXPECT_NEAR(p.bezier[0].z, -0.608076f, 1e-6);
    // The fourth component is not part of the arc and keeps its default.
    EXPECT_EQ(p.bezier[0].w, SDFPrimitive::DEFAULT_BEZIER[0].w);
}

TEST(SDFPrimitiveEvaluationTest, OpenToriBecomeArcsInRadians)
{
    SDFPrimitive closed;
    closed.shape = SDFPrimitive::TORUS_SHAPE;
    closed.dims = vec3(1, 0.2f, 360);
    // The copy is taken before either torus is evaluated, since evaluation would change its angle.
    SDFPrimitive open = closed;
    open.dims.z = 359.5f;
    closed.evaluationForm();
    open.evaluationForm();
    EXPECT_EQ(closed.shape, SDFPrimitive::TORUS_SHAPE);
    EXPECT_EQ(closed.dims.z, 360.0f);
    EXPECT_EQ(open.shape, SDFPrimitive::TORUS_ARC_SHAPE);
    // 359.5 degrees are 359.5 * pi / 180 = 6.2745 radians; only the arc form holds radians, the
    // closed torus keeps 360.
    EXPECT_NEAR(open.dims.z, 6.2745, 1e-4);

    // A one-radius capsule without length is a sphere.
    SDFPrimitive point;
    point.shape = SDFPrimitive::LEGACY_CAPSULE_SHAPE;
    point.dims = vec3(0.3f, 0.0f, 0.0f);
    EXPECT_EQ(point.evaluationForm().shape, SDFPrimitive::SPHERE_SHAPE);
}

TEST(SDFPrimitiveEvaluationTest, TheDefaultCurveHasSymmetricControlPoints)
{
    SDFPrimitive p;
    p.shape = SDFPrimitive::BEZIER_SHAPE;
    const std::array<vec4, 4> controls = p.bezierPoints();
    // The curve starts and ends at the stored end points, so these two pass through unchanged;
    // only the inner two are computed.
    EXPECT_EQ(controls[0], SDFPrimitive::DEFAULT_BEZIER[0]);
    EXPECT_EQ(controls[3], SDFPrimitive::DEFAULT_BEZIER[3]);
    EXPECT_NEAR(controls[1].x, -controls[2].x, 1e-6);
    // Points evenly spaced along a line at their chord parameters: the controls split it in thirds.
    EXPECT_NEAR(controls[1].x, -1.0f / 6.0f, 1e-6);
    for (const vec4& c : controls) {
        EXPECT_EQ(c.y, 0.0f);
        EXPECT_EQ(c.z, 0.0f);
    }
    // The radius of an inner point is carried over, not recomputed like its position.
    EXPECT_EQ(controls[1].w, SDFPrimitive::DEFAULT_BEZIER[1].w);

    // An inner shell adds nothing to the box.
    SDFPrimitive solid;
    solid.dims = vec3(1, 1, 1);
    // The thickness alone has no effect while the mode is the default, so both boxes can be
    // compared with the same value set.
    solid.shellThickness = 0.3f;
    SDFPrimitive inner = solid;
    inner.shellMode = 1;
    EXPECT_EQ(inner.arrayBounds(), solid.arrayBounds());
}

} // namespace
} // namespace tav::test
