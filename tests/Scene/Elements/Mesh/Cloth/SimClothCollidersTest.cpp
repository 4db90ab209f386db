// Simulated cloth against rigid bodies: a 32 x 32 cloth dropped onto static spheres, boxes and
// capsules, with and without friction, keeps every free vertex outside the body's surface; bodies
// whose box misses, cylinders and bodies outside gClothColliders are passed through; a moving box
// drags the cloth by friction; large meshes convert and step.

#include "Math/TransformFixtures.h"
#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace tav::test {
namespace {

constexpr double CLOTH_FRAME = 1.0 / 60.0;
constexpr float CLOTH_SURFACE_SLACK = 1e-4f;

enum BodyShape { BodyBox = 0, BodySphere = 1, BodyCapsule = 2, BodyCylinder = 4 };

class SimClothCollidersTest : public MeshTest {
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        gClothColliders.clear();
        ScenePhysics::instance().timeStep = CLOTH_FRAME;
    }
    void TearDown() override
    {
        gClothColliders.clear();
        bodies.clear();
        MeshTest::TearDown();
    }

    // A static body at the origin (or where placed), its box that of a 4-unit cube.
    RigidBody* body(int shape, const vec3& dimensions, float friction, const vec3& at = vec3(), bool collides = true)
    {
        auto shapeMesh = buildMesh(cube());
        for (MeshVertex& v : shapeMesh->verts)
            v.pos = (v.pos - vec3(0.5f, 0.5f, 0.5f)) * 4.0f;
        shapeMesh->changed(0);
        shapeMesh->normOffset = vec3();
        shapeMesh->normScale = 1.0f;
        const mat34 placement = transform(dmat3(), dvec3(at));
        bodies.push_back(std::make_unique<RigidBody>(shape, true, 1.0f, Shared<Element>(shapeMesh.release()), placement,
                                                     mat34(), Material()));
        RigidBody* b = bodies.back().get();
        b->dimensions = dimensions;
        b->friction = friction;
        b->frameMatrix = b->previousFrameMatrix = placement;
        if (collides)
            gClothColliders.insert(b);
        return b;
    }

    // 32 x 32 vertices over 3 x 3 units in the xz-plane at height y.
    std::unique_ptr<SimCloth> sheet(float y)
    {
        PolygonSoup soup = grid(31);
        for (vec3& p : soup.points)
            p = vec3(p.x * 3.0f / 31.0f - 1.5f, y, p.y * 3.0f / 31.0f - 1.5f);
        const auto mesh = buildMesh(soup);
        mesh->normOffset = vec3();
        mesh->normScale = 1.0f;
        auto cloth = std::make_unique<SimCloth>(*mesh);
        cloth->attachMask = 0;
        cloth->setSimulate(true);
        return cloth;
    }

    void frames(SimCloth& cloth, int count, const std::function<void(int)>& afterEach = {})
    {
        for (int f = 0; f < count; ++f) {
            ++gFrameNumber;
            cloth.followToolFrame(mat34());
            if (afterEach)
                afterEach(f);
        }
    }

    std::vector<std::unique_ptr<RigidBody>> bodies;
};

// How far inside the body's grown surface a point lies (positive inside).
float depthInside(int shape, const vec3& dimensions, float t, const vec3& p)
{
    switch (shape) {
    case BodySphere: return dimensions.x + t - length(p);
    case BodyBox: {
        float depth = 1e30f;
        for (int k = 0; k < 3; ++k)
            depth = std::min(depth, dimensions[k] + t - std::fabs(p[k]));
        return depth;
    }
    case BodyCapsule: {
        const float v = std::min(std::max(p.z, -dimensions.y), dimensions.y);
        return dimensions.x + t - length(p - vec3(0, 0, v));
    }
    default: return -1.0f;
    }
}

TEST_F(SimClothCollidersTest, ADroppedClothStaysOutsideSpheresBoxesAndCapsules)
{
    struct Case {
        const char* what;
        int shape;
        vec3 dimensions;
        float top;
    };
    const Case cases[] = {
        {"sphere", BodySphere, vec3(0.8f, 0.8f, 0.8f), 0.8f},
        {"box", BodyBox, vec3(0.6f, 0.4f, 0.6f), 0.4f},
        {"capsule", BodyCapsule, vec3(0.5f, 0.8f, 0.5f), 0.5f},
    };
    for (const Case& c : cases)
        for (float friction : {0.0f, 0.9f}) {
            SCOPED_TRACE(std::string(c.what) + (friction > 0.0f ? " with friction" : " without friction"));
            gClothColliders.clear();
            body(c.shape, c.dimensions, friction);
            auto cloth = sheet(1.2f);
            float deepest = -1.0f;
            frames(*cloth, 45, [&](int) {
                for (const MeshVertex& v : cloth->verts)
                    deepest = std::max(deepest, depthInside(c.shape, c.dimensions, cloth->thickness, v.pos));
            });
            EXPECT_LE(deepest, CLOTH_SURFACE_SLACK);
            // It reached the body and drapes: its lowest vertex hangs below the body's top.
            float lowest = 1e30f;
            for (const MeshVertex& v : cloth->verts) {
                lowest = std::min(lowest, v.pos.y);
                ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y) && std::isfinite(v.pos.z));
            }
            EXPECT_LT(lowest, c.top - 0.2f) << "the cloth hangs down past the body";
        }
}

// A vertex on the sphere's centre or on the capsule's axis has no direction of its own: it is
// pushed along the body's first axis.
TEST_F(SimClothCollidersTest, AVertexOnTheCentreOrAxisIsPushedOut)
{
    for (int shape : {int(BodySphere), int(BodyCapsule)})
        for (float friction : {0.0f, 0.9f}) {
            gClothColliders.clear();
            const vec3 dimensions(0.5f, 0.5f, 0.5f);
            body(shape, dimensions, friction);
            auto cloth = sheet(1.0f);
            cloth->gravityOn = false;
            cloth->constraints.clear();
            cloth->verts[0].pos = cloth->previousPositions[0] = vec3();
            frames(*cloth, 1);
            const vec3 p = cloth->verts[0].pos;
            EXPECT_NEAR(p.x, dimensions.x + cloth->thickness, 1e-6f) << shape << ", " << friction;
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_EQ(p.z, 0.0f);
        }
}

// Each of these leaves the cloth falling exactly as it falls with no body at all.
TEST_F(SimClothCollidersTest, BodiesThatMissCylindersAndBodiesOutsideTheSetAreIgnored)
{
    auto free = sheet(1.2f);
    frames(*free, 30);
    struct Case {
        const char* what;
        int shape;
        vec3 at;
        bool collides;
    };
    const Case cases[] = {
        {"box far away", BodySphere, vec3(100, 0, 0), true},
        {"cylinder", BodyCylinder, vec3(), true},
        {"outside the set", BodySphere, vec3(), false},
    };
    for (const Case& c : cases) {
        gClothColliders.clear();
        body(c.shape, vec3(0.8f, 0.8f, 0.8f), 0.9f, c.at, c.collides);
        auto cloth = sheet(1.2f);
        frames(*cloth, 30);
        for (size_t i = 0; i < cloth->verts.size(); ++i)
            ASSERT_EQ(cloth->verts[i].pos, free->verts[i].pos) << c.what << ", vertex " << i;
    }
}

// A flat box under the cloth slides along x; with friction the resting cloth goes along.
TEST_F(SimClothCollidersTest, AMovingBoxDragsTheClothByFriction)
{
    auto meanX = [](const SimCloth& cloth) {
        double sum = 0.0;
        for (const MeshVertex& v : cloth.verts)
            sum += v.pos.x;
        return sum / double(cloth.verts.size());
    };
    double travelled[2] = {};
    for (int withFriction = 0; withFriction < 2; ++withFriction) {
        gClothColliders.clear();
        RigidBody* box = body(BodyBox, vec3(2.0f, 0.2f, 2.0f), withFriction ? 0.9f : 0.0f);
        auto cloth = sheet(0.25f);
        frames(*cloth, 20);
        const double start = meanX(*cloth);
        frames(*cloth, 30, [&](int f) {
            box->previousFrameMatrix = box->frameMatrix;
            box->frameMatrix = transform(dmat3(), dvec3(0.01 * (f + 1), 0, 0));
        });
        travelled[withFriction] = meanX(*cloth) - start;
    }
    EXPECT_NEAR(travelled[0], 0.0, 0.02) << "without friction the box slides away underneath";
    EXPECT_GT(travelled[1], 0.1) << "with friction the cloth is carried";
}

TEST_F(SimClothCollidersTest, FiftyThousandVerticesConvertAndStep)
{
    const auto mesh = buildMesh(grid(223));
    ASSERT_GT(mesh->verts.size(), 50000u);
    std::unique_ptr<SimCloth> cloth(convertToSimCloth(mesh.get()));
    EXPECT_FALSE(cloth->constraints.empty());
    cloth->setSimulate(true);
    ASSERT_TRUE(cloth->simulateOn);
    const float y = cloth->verts[100].pos.y;
    frames(*cloth, 1);
    EXPECT_LT(cloth->verts[100].pos.y, y);
}

} // namespace
} // namespace tav::test
