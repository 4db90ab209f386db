// Rigid bodies drawn on the real context: each shape code's silhouette under the matcap style
// spans its effective sizes, the shadow pass's program links, and a pass without a rigid-body
// program stops on the assertion. The frames go to rigid-body-*.png beside the executable.

#include "Scene/Tools/Physics/RigidBody.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Elements/ElementDrawFixtures.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/History/RecordingPause.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tav::test {
namespace {

constexpr int TARGET_PIXELS = GBuffer::SIZE;

// The shape's z axis onto world x (x onto -z): a proper rotation.
const mat34 SHAPE_Z_ONTO_X = toMat34(dmat3{{0, 0, -1, 0, 1, 0, 1, 0, 0}});

// World position of the centre of pixel i under the fixture's camera.
double worldAtPixel(int i) { return ((i + 0.5) / (TARGET_PIXELS / 2.0) - 1.0) / 0.8; }

// The world rectangle the drawn pixels of an object cover: min x, max x, min y, max y of the
// pixel centres; empty (min > max) when nothing was drawn.
struct CoveredRectangle {
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
};

CoveredRectangle rectangleCoveredBy(int32_t object)
{
    std::vector<int32_t> ids(size_t(TARGET_PIXELS * TARGET_PIXELS * 4));
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, TARGET_PIXELS, TARGET_PIXELS, GL_RGBA_INTEGER, GL_INT, ids.data());
    CoveredRectangle covered;
    for (int y = 0; y < TARGET_PIXELS; ++y)
        for (int x = 0; x < TARGET_PIXELS; ++x)
            if (ids[size_t(4 * (y * TARGET_PIXELS + x))] == object) {
                covered.minX = std::min(covered.minX, worldAtPixel(x));
                covered.maxX = std::max(covered.maxX, worldAtPixel(x));
                covered.minY = std::min(covered.minY, worldAtPixel(y));
                covered.maxY = std::max(covered.maxY, worldAtPixel(y));
            }
    return covered;
}

class RigidBodyRenderTest : public ElementDrawTest {
protected:
    RigidBodyRenderTest() : ElementDrawTest("rigid-body-") {}

    static void SetUpTestSuite() { BoxRounded::instance(); }
    static void TearDownTestSuite() { gCustomShaderBoxRoundedMesh.reset(); }

    void SetUp() override
    {
        ElementDrawTest::SetUp();
        Rendering::instance().RenderStyle = Rendering::MATCAP;
    }

    RecordingPause unrecorded;
    const InstanceIds ids = {7, 8, 9, 10};
};

TEST_F(RigidBodyRenderTest, EachShapeCoversItsEffectiveSizes)
{
    struct Case {
        const char* name;
        int32_t shape;
        vec3 size;
        float radius;
        // The half extents of the silhouette seen from +z with the shape's z along world x: along x
        // from -back to +front, along y half.
        double back, front, half;
        // The cone's apex narrows below a pixel before its tip: its front is looser.
        bool pointedFront = false;
    };
    const Case cases[] = {
        {"box", ShapeBox, vec3(0.3f, 0.4f, 0.2f), 0.0f, 0.2, 0.2, 0.4},
        {"rounded box", ShapeBox, vec3(0.3f, 0.4f, 0.2f), 0.05f, 0.25, 0.25, 0.45},
        {"sphere", ShapeSphere, vec3(0.3f, 0.0f, 0.0f), 0.05f, 0.35, 0.35, 0.35},
        {"capsule", ShapeCapsule, vec3(0.3f, 0.4f, 0.0f), 0.05f, 0.75, 0.75, 0.35},
        {"two spheres", ShapeTwoSpheres, vec3(0.3f, 0.4f, 0.2f), 0.05f, 0.65, 0.75, 0.35},
        {"cylinder", ShapeCylinder, vec3(0.3f, 0.4f, 0.0f), 0.0f, 0.4, 0.4, 0.3},
        {"cone", ShapeCone, vec3(0.3f, 0.4f, 0.0f), 0.0f, 0.4, 0.4, 0.3, true},
    };
    // Half a pixel each way, and the revolved shapes' polygon of 32 sides inside its circle.
    const double tolerance = 1.5 * 2.0 / (0.8 * TARGET_PIXELS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigidBody body(c.shape, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
        body.dimensions = c.size;
        body.radius = c.radius;
        const TRenderState pass(rtSIMPLE);
        GBuffer target;
        Shader* program = body.selectShader(nullptr, pass);
        ASSERT_TRUE(program && program->enable());
        body.render(nullptr, pass, SHAPE_Z_ONTO_X, mat34(), ids);
        save(target.normals(), c.name);
        const CoveredRectangle covered = rectangleCoveredBy(ids[0]);
        EXPECT_NEAR(covered.minX, -c.back, tolerance);
        EXPECT_NEAR(covered.maxX, c.front, c.pointedFront ? 2.0 * tolerance : tolerance);
        EXPECT_NEAR(covered.minY, -c.half, tolerance);
        EXPECT_NEAR(covered.maxY, c.half, tolerance);
    }
}

TEST_F(RigidBodyRenderTest, TheShadowPassProgramsLink)
{
    for (int32_t shape : {int32_t(ShapeBox), int32_t(ShapeSphere)}) {
        RigidBody body(shape, true, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
        Shader* program = body.selectShader(nullptr, TRenderState(rtSHADOW));
        ASSERT_TRUE(program) << shape;
        EXPECT_TRUE(program->enable()) << shape;
        EXPECT_NE(program->ID, 0u) << shape;
    }
}

// Added and emissive materials sort a body into the overlay maps, whose pass has no shape program:
// every shape, the rounded box with its object shader too, enters its map without one, which
// leaves it out of that pass.
TEST_F(RigidBodyRenderTest, AnAddedOrEmissiveBodyIsLeftOutOfTheOverlayPass)
{
    Rendering::instance().RenderStyle = Rendering::PBR;
    const struct {
        int32_t shape;
        float radius;
    } shapes[] = {{ShapeBox, 0.0f}, {ShapeBox, 0.1f}, {ShapeSphere, 0.0f}, {ShapeCone, 0.0f}};
    const std::pair<uint32_t, int> flags[] = {{Material::FlagAdd, InstanceLists::Added},
                                              {Material::FlagEmissive, InstanceLists::Emissive}};
    for (const auto& c : shapes)
        for (const auto& [flag, map] : flags) {
            SCOPED_TRACE(testing::Message() << "shape " << c.shape << ", radius " << c.radius << ", flag " << flag);
            Root root;
            auto* body = new RigidBody(c.shape, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
            body->radius = c.radius;
            body->material.flags |= flag;
            root.addChild(body);
            ASSERT_EQ(body->isRoundedBox(), c.radius > 0.0f);
            InstanceLists lists;
            lists.appendTool(&root, false);
            lists.rebuild(true, true, true, nullptr);
            EXPECT_EQ(lists.maps[size_t(map)].size(), 1u);
            EXPECT_EQ(lists.maps[size_t(map)].count(nullptr), 1u);
        }
}

TEST(RigidBodyRenderDeathTest, APassWithoutARigidBodyProgramStops)
{
    RecordingPause unrecorded;
    RigidBody body(ShapeSphere, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
    EXPECT_DEATH(body.selectShader(nullptr, TRenderState(rtCOLOR)), "no rigid body shader");
}

} // namespace
} // namespace tav::test
