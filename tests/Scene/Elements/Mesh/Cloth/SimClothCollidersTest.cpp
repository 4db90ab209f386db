// Simulated cloth against rigid bodies in a real scene: the physics world steps through the scene's
// physics step and the tool update hands every tool its frame, as in the program's frame. A 32 x 32
// cloth dropped onto static spheres, boxes and capsules, with and without friction, keeps every
// free vertex outside the body's surface; bodies whose box misses, cylinders and bodies outside
// gClothColliders are passed through; a static box moved by its tool drags the cloth by friction;
// large meshes convert and step, or refuse to simulate beyond the pair keys.

#include "Scene/SceneEditFixtures.h"

#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/RecordFixtures.h"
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

class SimClothCollidersTest : public SceneEditTest {
protected:
    void SetUp() override
    {
        SceneEditTest::SetUp();
        gClothColliders.clear();
        physics.createWorld();
        gPhysicsRunning = true;
    }
    void TearDown() override
    {
        gClothColliders.clear();
        physics.destroyWorld();
        physics.timeStep = 0.0;
        physics.stepBodies.clear();
        gPhysicsRunning = true;
        SceneEditTest::TearDown();
    }

    // A static body placed by its tool (translation at, uniform scale), its element a 4-unit cube;
    // the size factor is the scale, as the body's build takes it from the tool.
    RigidBody* body(int shape, const vec3& dimensions, float friction, const vec3& at = vec3(), bool collides = true,
                    double size = 1.0)
    {
        auto* shapeMesh = buildMesh(cube()).release();
        for (MeshVertex& v : shapeMesh->verts)
            v.pos = (v.pos - vec3(0.5f, 0.5f, 0.5f)) * 4.0f;
        shapeMesh->changed(0);
        shapeMesh->normOffset = vec3();
        shapeMesh->normScale = 1.0f;
        auto* b = new RigidBody(shape, true, 1.0f, Shared<Element>(shapeMesh),
                                transform(scale(size, size, size), dvec3(at)), mat34(), Material());
        b->dimensions = dimensions;
        b->friction = friction;
        b->scale = size;
        b->affectsCloth = collides;
        if (collides)
            gClothColliders.insert(b);
        sceneRoot()->addChild(b);
        return b;
    }

    // A tool of the scene carrying a simulated cloth of the mesh, switched on (the tool's own copy).
    SimCloth* clothTool(const Mesh& mesh)
    {
        auto* source = new SimCloth(mesh);
        source->attachMask = 0;
        source->setSimulate(true);
        Tool* tool = sceneRoot()->addChild(new Tool(Shared<Element>(source), mat34(), mat34(), Material()));
        return static_cast<SimCloth*>(tool->element());
    }

    // 32 x 32 vertices over 3 x 3 units in the xz-plane at height y.
    SimCloth* sheet(float y)
    {
        PolygonSoup soup = grid(31);
        for (vec3& p : soup.points)
            p = vec3(p.x * 3.0f / 31.0f - 1.5f, y, p.y * 3.0f / 31.0f - 1.5f);
        const auto mesh = buildMesh(soup);
        mesh->normOffset = vec3();
        mesh->normScale = 1.0f;
        return clothTool(*mesh);
    }

    // The program's frames: the scene's physics step, then the tool update of the instance walk.
    void frames(int count, const std::function<void(int)>& beforeEach = {}, const std::function<void()>& afterEach = {})
    {
        for (int f = 0; f < count; ++f) {
            if (beforeEach)
                beforeEach(f);
            ++gFrameNumber;
            scene.stepPhysics(CLOTH_FRAME);
            scene.sceneInstances.clear();
            scene.sceneInstances.appendTool(sceneRoot(), false);
            if (afterEach)
                afterEach();
        }
    }

    ScenePhysics& physics = ScenePhysics::instance();
};

// How far inside the body's grown surface a point lies (positive inside), for a body at the origin
// whose dimensions are its sizes in the world.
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
        double scale;
    };
    const Case cases[] = {
        {"sphere", BodySphere, vec3(0.8f, 0.8f, 0.8f), 1.0},
        {"sphere of a tool scaled 2", BodySphere, vec3(0.4f, 0.4f, 0.4f), 2.0},
        {"box", BodyBox, vec3(0.6f, 0.4f, 0.6f), 1.0},
        {"capsule", BodyCapsule, vec3(0.5f, 0.8f, 0.5f), 1.0},
    };
    for (const Case& c : cases)
        for (float friction : {0.0f, 0.9f}) {
            SCOPED_TRACE(std::string(c.what) + (friction > 0.0f ? " with friction" : " without friction"));
            scene.clearScene(false);
            gClothColliders.clear();
            body(c.shape, c.dimensions, friction, vec3(), true, c.scale);
            SimCloth* cloth = sheet(1.2f);
            const vec3 inWorld = c.dimensions * float(c.scale);
            float deepest = -1.0f;
            frames(45, {}, [&] {
                for (const MeshVertex& v : cloth->verts)
                    deepest = std::max(deepest, depthInside(c.shape, inWorld, cloth->thickness, v.pos));
            });
            EXPECT_LE(deepest, CLOTH_SURFACE_SLACK);
            // It reached the body and drapes: its lowest vertex hangs below the body's top.
            const float top = c.shape == BodyBox ? inWorld.y : inWorld.x;
            float lowest = 1e30f;
            for (const MeshVertex& v : cloth->verts) {
                lowest = std::min(lowest, v.pos.y);
                ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y) && std::isfinite(v.pos.z));
            }
            EXPECT_LT(lowest, top - 0.2f) << "the cloth hangs down past the body";
        }
}

// A vertex on the sphere's centre or on the capsule's axis has no direction of its own: it is
// pushed along the body's first axis.
TEST_F(SimClothCollidersTest, AVertexOnTheCentreOrAxisIsPushedOut)
{
    for (int shape : {int(BodySphere), int(BodyCapsule)})
        for (float friction : {0.0f, 0.9f}) {
            scene.clearScene(false);
            gClothColliders.clear();
            const vec3 dimensions(0.5f, 0.5f, 0.5f);
            body(shape, dimensions, friction);
            // The sheet lies through the body, so that its box meets the body's.
            SimCloth* cloth = sheet(0.0f);
            cloth->gravityOn = false;
            cloth->constraints.clear();
            cloth->verts[0].pos = cloth->previousPositions[0] = vec3();
            frames(1);
            const vec3 p = cloth->verts[0].pos;
            EXPECT_NEAR(p.x, dimensions.x + cloth->thickness, 1e-6f) << shape << ", " << friction;
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_EQ(p.z, 0.0f);
        }
}

// Each of these leaves the cloth falling exactly as it falls with no body at all.
TEST_F(SimClothCollidersTest, BodiesThatMissCylindersAndBodiesOutsideTheSetAreIgnored)
{
    SimCloth* free = sheet(1.2f);
    frames(30);
    const ChunkedArray<MeshVertex> fallen = free->verts;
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
        scene.clearScene(false);
        gClothColliders.clear();
        body(c.shape, vec3(0.8f, 0.8f, 0.8f), 0.9f, c.at, c.collides);
        SimCloth* cloth = sheet(1.2f);
        frames(30);
        for (size_t i = 0; i < cloth->verts.size(); ++i)
            ASSERT_EQ(cloth->verts[i].pos, fallen[i].pos) << c.what << ", vertex " << i;
    }
}

// A flat static box under the cloth, moved along x by its tool; with friction the resting cloth
// goes along, without it the box slides away underneath.
TEST_F(SimClothCollidersTest, AStaticBoxMovedByItsToolDragsTheClothByFriction)
{
    auto meanX = [](const SimCloth& cloth) {
        double sum = 0.0;
        for (const MeshVertex& v : cloth.verts)
            sum += v.pos.x;
        return sum / double(cloth.verts.size());
    };
    double travelled[2] = {};
    for (int withFriction = 0; withFriction < 2; ++withFriction) {
        scene.clearScene(false);
        gClothColliders.clear();
        RigidBody* box = body(BodyBox, vec3(2.0f, 0.2f, 2.0f), withFriction ? 0.9f : 0.0f);
        SimCloth* cloth = sheet(0.25f);
        frames(20);
        const double start = meanX(*cloth);
        frames(30, [&](int f) { box->transform = transform(dmat3(), dvec3(0.01 * (f + 1), 0, 0)); });
        travelled[withFriction] = meanX(*cloth) - start;
    }
    EXPECT_NEAR(travelled[0], 0.0, 0.02) << "without friction the box slides away underneath";
    EXPECT_GT(travelled[1], 0.1) << "with friction the cloth is carried";
}

TEST_F(SimClothCollidersTest, FiftyThousandVerticesConvertAndStep)
{
    const auto mesh = buildMesh(grid(223));
    ASSERT_GT(mesh->verts.size(), 50000u);
    const std::unique_ptr<SimCloth> converted(convertToSimCloth(mesh.get()));
    EXPECT_FALSE(converted->constraints.empty());
    SimCloth* cloth = clothTool(*converted);
    ASSERT_TRUE(cloth->simulateOn);
    const float y = cloth->verts[100].pos.y;
    frames(1);
    EXPECT_LT(cloth->verts[100].pos.y, y);
}

// Beyond 16-bit pair keys the cloth builds no constraints, refuses its switch with one message,
// stays still in the running physics and keeps its record.
TEST_F(SimClothCollidersTest, SeventyThousandVerticesRefuseToSimulate)
{
    const auto mesh = buildMesh(grid(264));
    ASSERT_GT(mesh->verts.size(), 70000u);
    const std::unique_ptr<SimCloth> converted(convertToSimCloth(mesh.get()));
    EXPECT_TRUE(converted->constraints.empty());
    const LogLines log;
    SimCloth* cloth = clothTool(*converted);
    EXPECT_EQ(log.count("The mesh has too many vertices to simulate as cloth."), 1);
    EXPECT_FALSE(cloth->simulateOn);
    EXPECT_EQ(SimCloth::simulated().count(cloth), 0u);
    const vec3 before = cloth->verts[100].pos;
    frames(1);
    EXPECT_EQ(cloth->verts[100].pos, before);
    EXPECT_EQ(savedRecord(*cloth).size(), size_t(cloth->recordSize()));
}

} // namespace
} // namespace tav::test
