// The SDF primitive overlay on the real context, under an orthographic camera looking down -z: the
// bare shape lands where its placement puts it, translucent in the SDF-shape colour, with the ids
// given or none; its clip ranges and operation change nothing, and a shape whose evaluation form
// moves its centre is drawn about that centre.

#include "OpenGL/View/SDFPrimitiveOverlay.h"

#include "Math/Matrix4.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Tools/SDFTool/SDFPrimitive.h"
#include "Support/GLTest.h"
#include "Support/ReadbackTarget.h"
#include "Support/SDFProgramsSuite.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tav {
namespace {

constexpr int SIZE = 48;
// World x and y reach the screen scaled by this.
constexpr double ZOOM = 0.8;

double worldOfPixel(int i) { return ((i + 0.5) / SIZE * 2.0 - 1.0) / ZOOM; }

struct OverlayImage {
    std::vector<float> colour;
    std::vector<int32_t> ids;
    Shader* program = nullptr; // the program the overlay drew with
};

class SDFPrimitiveOverlayGLTest : public test::SDFProgramsSuite<test::GLTest> {
protected:
    void SetUp() override
    {
        SDFProgramsSuite::SetUp();
        savedMatrices = viewMatrices;
        savedViewport = Rendering::instance().frameUniforms.viewport;
        Matrix4 projection;
        projection[0] = ZOOM;
        projection[5] = ZOOM;
        projection[10] = -0.5;
        viewMatrices.viewProjection = projection;
        viewMatrices.inverseViewProjection = projection.inverse();
        viewMatrices.depthOffset = 0.0f;
        Rendering::instance().frameUniforms.viewport = {SIZE, SIZE};
    }
    void TearDown() override
    {
        viewMatrices = savedMatrices;
        Rendering::instance().frameUniforms.viewport = savedViewport;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    static OverlayImage draw(const SDFPrimitive& record, const mat34& world, const InstanceIds& ids)
    {
        test::ReadbackTarget target(SIZE, {test::FLOAT4_TARGET, test::INT4_TARGET}, true);
        EXPECT_TRUE(target.bind());

        drawSDFPrimitive(record, world, ids);
        OverlayImage image;
        image.program = Shader::CURRENT;
        useProgram(0);

        image.colour = target.floats(0);
        image.ids = target.ints(1);
        return image;
    }

    ViewMatrices savedMatrices;
    std::array<int32_t, 2> savedViewport = {};
};

SDFPrimitive sphere(float radius)
{
    SDFPrimitive P;
    P.shape = SDFPrimitive::SPHERE_SHAPE;
    P.dims = vec3(2 * radius, 2 * radius, 2 * radius);
    return P;
}

// Every pixel well inside the disc (cx, cy, r) is drawn translucent in the SDF-shape colour (with
// the ids unless all are zero: then the program writes none), every pixel well outside it is left
// clear.
void expectDisc(const OverlayImage& image, double cx, double cy, double r, const InstanceIds& ids)
{
    const vec4 colour = Rendering::instance().SelectionColor;
    int covered = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const double fromCentre = std::hypot(worldOfPixel(x) - cx, worldOfPixel(y) - cy);
            if (std::fabs(fromCentre - r) < 0.05)
                continue;
            const size_t i = size_t(y * SIZE + x);
            const std::string where = "pixel " + std::to_string(x) + ", " + std::to_string(y);
            if (fromCentre > r) {
                EXPECT_EQ(image.colour[4 * i + 3], 0.0f) << where;
                EXPECT_EQ(image.ids[4 * i], 0) << where;
                continue;
            }
            ++covered;
            EXPECT_NEAR(image.colour[4 * i], colour.x, 1e-6) << where;
            EXPECT_NEAR(image.colour[4 * i + 2], colour.z, 1e-6) << where;
            EXPECT_GE(image.colour[4 * i + 3], 0.1f - 1e-3f) << where;
            EXPECT_LE(image.colour[4 * i + 3], 0.5f + 1e-3f) << where << ": translucent";
            if (ids != InstanceIds{0, 0, 0, 0})
                for (size_t k = 0; k < 4; ++k)
                    EXPECT_EQ(image.ids[4 * i + k], ids[k]) << where;
        }
    EXPECT_GT(covered, 100);
}

TEST_F(SDFPrimitiveOverlayGLTest, TheBareShapeIsDrawnTranslucentWhereItsPlacementPutsIt)
{
    SDFPrimitive clipped = sphere(0.5f);
    clipped.clipMax = vec3(0.0f, 1.0f, 1.0f);
    clipped.operation = 4;
    // A capsule whose one end holds the other is evaluated as a sphere about the larger end.
    SDFPrimitive capsule;
    capsule.shape = SDFPrimitive::CAPSULE_SHAPE;
    capsule.dims = vec3(1.0f, 0.2f, 0.2f);
    const ShaderManager& programs = ShaderManager::instance();
    struct Case {
        const char* name;
        SDFPrimitive record;
        InstanceIds ids;
        double cx;
        Shader* program;
    };
    const Case cases[] = {
        {"sphere with ids", sphere(0.5f), {9, 8, 7, 6}, 0.2, programs.ShaderSimpleSDFIds},
        {"sphere without ids", sphere(0.5f), {0, 0, 0, 0}, 0.2, programs.ShaderSimpleSDF},
        {"clip and operation ignored", clipped, {9, 8, 7, 6}, 0.2, programs.ShaderSimpleSDFIds},
        {"centre moved by the evaluation form", capsule, {0, 0, 0, 5}, 0.2 - 0.1, programs.ShaderSimpleSDFIds},
    };
    const mat34 world = diagonalTransform(1.0, dvec3(0.2, -0.1, 0.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OverlayImage image = draw(c.record, world, c.ids);
        ASSERT_NE(c.program, nullptr);
        EXPECT_EQ(image.program, c.program);
        expectDisc(image, c.cx, -0.1, 0.5, c.ids);
    }
}

TEST_F(SDFPrimitiveOverlayGLTest, ClipAndOperationLeaveThePixelsAsTheBareShapes)
{
    SDFPrimitive box;
    box.shape = 2;
    box.dims = vec3(0.8f, 0.6f, 0.6f);
    box.shapeParam = 0.0f;
    box.shellMode = 2;
    box.shellThickness = 0.1f;
    SDFPrimitive changed = box;
    changed.clipMin = vec3(-1.0f, 0.0f, -1.0f);
    changed.clipShell = 1;
    changed.operation = 5;
    changed.blend = 1;
    changed.falloff.x = 0.3f;
    const mat34 world = diagonalTransform(1.0, dvec3(-0.1, 0.1, 0.0));
    const InstanceIds ids = {3, 0, 0, 0};
    const OverlayImage bare = draw(box, world, ids);
    const OverlayImage other = draw(changed, world, ids);
    int drawn = 0;
    for (size_t i = 0; i < bare.ids.size(); i += 4)
        drawn += bare.ids[i] == 3;
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(other.colour, bare.colour);
    EXPECT_EQ(other.ids, bare.ids);
}

} // namespace
} // namespace tav
