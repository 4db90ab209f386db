// The shapes of rigid bodies: what each code's sizes and radius make of the engine's shape (its
// kind, extents, margin and local box), how the tool bounds it, and what a static body is to the
// engine.

#include "Scene/PhysicsFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

struct ShapeCase {
    const char* what;
    int32_t code;
    vec3 size;
    float radius;
    double scale;
    int engineType;
    double margin;
    dvec3 boxMin, boxMax; // the engine's local box, which holds a hull's or a cone's margin twice
};

// The farthest points of the shape along the six axis directions, margin included.
Box shapeExtent(const btCollisionShape& shape)
{
    const auto& convex = static_cast<const btConvexShape&>(shape);
    Box extent;
    for (int axis = 0; axis < 3; ++axis) {
        btVector3 direction(0, 0, 0);
        direction[axis] = 1;
        extent.max[axis] = convex.localGetSupportingVertex(direction)[axis];
        extent.min[axis] = convex.localGetSupportingVertex(-direction)[axis];
    }
    return extent;
}

TEST(RigidBodyShapesTest, EachCodeMakesItsEngineShape)
{
    const ShapeCase cases[] = {
        {"box", ShapeBox, vec3(0.5f, 0.5f, 0.5f), 0.0f, 1.0, BOX_SHAPE_PROXYTYPE, 0.0, dvec3(-0.5, -0.5, -0.5),
         dvec3(0.5, 0.5, 0.5)},
        // The margin stays inside a box: 0.004 is below a hundredth of 0.5.
        {"box, small radius", ShapeBox, vec3(0.5f, 0.5f, 0.5f), 0.004f, 1.0, BOX_SHAPE_PROXYTYPE, 0.004,
         dvec3(-0.5, -0.5, -0.5), dvec3(0.5, 0.5, 0.5)},
        // The hull's margin goes around its corners.
        {"rounded box", ShapeBox, vec3(0.5f, 0.5f, 0.5f), 0.1f, 1.0, CONVEX_HULL_SHAPE_PROXYTYPE, 0.1,
         dvec3(-0.7, -0.7, -0.7), dvec3(0.7, 0.7, 0.7)},
        {"rounded box at scale 2", ShapeBox, vec3(0.5f, 0.5f, 0.5f), 0.1f, 2.0, CONVEX_HULL_SHAPE_PROXYTYPE, 0.2,
         dvec3(-1.4, -1.4, -1.4), dvec3(1.4, 1.4, 1.4)},
        // A negative margin is a fifth of the smallest size: a hull.
        {"box, negative radius", ShapeBox, vec3(1.0f, 2.0f, 3.0f), -1.0f, 1.0, CONVEX_HULL_SHAPE_PROXYTYPE, 0.2,
         dvec3(-1.4, -2.4, -3.4), dvec3(1.4, 2.4, 3.4)},
        // The sphere's radius grows by r and is all margin.
        {"sphere", ShapeSphere, vec3(0.5f, 0.0f, 0.0f), 0.1f, 1.0, SPHERE_SHAPE_PROXYTYPE, 0.6, dvec3(-0.6, -0.6, -0.6),
         dvec3(0.6, 0.6, 0.6)},
        {"capsule", ShapeCapsule, vec3(0.5f, 1.0f, 0.0f), 0.0f, 1.0, CAPSULE_SHAPE_PROXYTYPE, 0.5,
         dvec3(-0.5, -0.5, -1.5), dvec3(0.5, 0.5, 1.5)},
        {"two spheres", ShapeTwoSpheres, vec3(0.5f, 1.0f, 0.25f), 0.0f, 1.0, MULTI_SPHERE_SHAPE_PROXYTYPE, 0.0,
         dvec3(-0.5, -0.5, -1.25), dvec3(0.5, 0.5, 1.5)},
        // The cylinder keeps its margin inside: its sizes grow by r.
        {"cylinder", ShapeCylinder, vec3(0.5f, 1.0f, 0.0f), 0.1f, 1.0, CYLINDER_SHAPE_PROXYTYPE, 0.1,
         dvec3(-0.6, -0.6, -1.1), dvec3(0.6, 0.6, 1.1)},
        {"cone", ShapeCone, vec3(0.5f, 1.0f, 0.0f), 0.1f, 1.0, CONE_SHAPE_PROXYTYPE, 0.1, dvec3(-0.7, -0.7, -1.2),
         dvec3(0.7, 0.7, 1.2)},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        RigidBody body(c.code, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
        body.dimensions = c.size;
        body.radius = c.radius;
        body.scale = c.scale;
        const vec4 size = body.shapeDimensions();
        const std::unique_ptr<btCollisionShape> shape(
            createCollisionShape(c.code, dvec3(size.x, size.y, size.z), size.w));
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->getShapeType(), c.engineType);
        EXPECT_NEAR(shape->getMargin(), c.margin, 1e-6);
        btVector3 low, high;
        shape->getAabb(btTransform::getIdentity(), low, high);
        EXPECT_NEAR(low.x(), c.boxMin.x, 1e-6);
        EXPECT_NEAR(low.y(), c.boxMin.y, 1e-6);
        EXPECT_NEAR(low.z(), c.boxMin.z, 1e-6);
        EXPECT_NEAR(high.x(), c.boxMax.x, 1e-6);
        EXPECT_NEAR(high.y(), c.boxMax.y, 1e-6);
        EXPECT_NEAR(high.z(), c.boxMax.z, 1e-6);
        if (c.scale != 1.0 || c.radius < 0.0f)
            continue;
        // The tool's own box holds the engine's shape.
        const Box bounds = body.boundingBox();
        const Box extent = shapeExtent(*shape);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(bounds.min[axis], extent.min[axis] + 1e-6) << axis;
            EXPECT_GE(bounds.max[axis], extent.max[axis] - 1e-6) << axis;
        }
    }
    EXPECT_EQ(createCollisionShape(RIGID_BODY_SHAPE_COUNT, dvec3(1, 1, 1), 0.0), nullptr);
}

TEST(RigidBodyShapesTest, TwoSpheresAreBoundedFromTheSmallerToTheLargerEnd)
{
    RigidBody body(ShapeTwoSpheres, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
    body.dimensions = vec3(0.5f, 1.0f, 0.25f);
    const Box bounds = body.boundingBox();
    EXPECT_EQ(bounds.min, dvec3(-0.5, -0.5, -1.25));
    EXPECT_EQ(bounds.max, dvec3(0.5, 0.5, 1.5));
}

TEST(RigidBodyShapesTest, ABoxIsRoundedOnlyWhenItsRadiusShows)
{
    const struct {
        vec3 size;
        float radius;
        bool rounded;
    } cases[] = {{vec3(0.5f, 0.5f, 0.5f), 0.0f, false},
                 {vec3(0.5f, 0.5f, 0.5f), 0.001f, false},
                 {vec3(0.5f, 0.5f, 0.5f), 0.01f, false}, // not above a fiftieth of 0.5
                 {vec3(0.5f, 0.5f, 0.5f), 0.0101f, true},
                 {vec3(0.5f, 0.5f, 0.01f), 0.002f, true}};
    for (const auto& c : cases) {
        RigidBody body(ShapeBox, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
        body.dimensions = c.size;
        body.radius = c.radius;
        EXPECT_EQ(body.isRoundedBox(), c.rounded) << c.radius;
        EXPECT_EQ(body.hasObjectShader(), c.rounded) << c.radius;
    }
}

// Static bodies are moved by their tools: no mass, kinematic, never asleep, whatever the mass says.
using RigidBodyStaticTest = PhysicsTest;

TEST_F(RigidBodyStaticTest, IsKinematicWithoutMassWhateverItsMass)
{
    RigidBody* wall = body(mat34(), true);
    wall->mass = 5.0f;
    RigidBody* box = body(translationTransform(dvec3(3, 0, 0)));
    box->mass = 5.0f;
    frames(1);
    ASSERT_TRUE(wall->body && box->body);
    EXPECT_EQ(wall->body->getInvMass(), 0.0);
    EXPECT_EQ(wall->body->getCollisionFlags(), btCollisionObject::CF_KINEMATIC_OBJECT);
    EXPECT_EQ(wall->body->getActivationState(), DISABLE_DEACTIVATION);
    EXPECT_DOUBLE_EQ(box->body->getInvMass(), 1.0 / 5.0);
    EXPECT_EQ(box->body->getCollisionFlags(), 0);
    EXPECT_EQ(box->body->getActivationState(), DISABLE_DEACTIVATION);
    EXPECT_NEAR(box->body->getFriction(), 0.9, 1e-7);
    EXPECT_NEAR(box->body->getRollingFriction(), 0.0001, 1e-9);
    EXPECT_NEAR(box->body->getLinearDamping(), 0.1, 1e-7);
}

} // namespace
} // namespace tav::test
