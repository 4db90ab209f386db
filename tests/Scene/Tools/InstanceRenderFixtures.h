#pragma once

// Fixtures of the tests that draw instance lists on the real context: a scene of mesh tools under
// a root, its instance lists, a visual of SIZE x SIZE pixels under the draw tests' orthographic
// camera (ElementDrawFixtures.h: a point x lands on pixel (0.8 x + 1) * SIZE / 2), and read-back
// of every layer target, depth and stencil.

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Visuals/GLVisual.h"
#include "Scene/Elements/ElementDrawFixtures.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Tools.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {

class InstanceRenderTest : public ElementDrawTest {
protected:
    static constexpr int SIZE = 64;

    InstanceRenderTest() : ElementDrawTest("instance-render-") {}

    void SetUp() override
    {
        SimpleCube::instance(); // the decals' shared cube lives to the end of the program
        ElementDrawTest::SetUp();
        toolsAtStart = Tool::COUNT;
        savedSettings = RenderSettings::of(Rendering::instance());
        OpenGLManager::instance().resetState();
        glViewport(0, 0, SIZE, SIZE);
        useProgram(0);
        root = std::make_unique<Root>();
        visual = std::make_unique<GLVisual>(SIZE, SIZE, false);
    }
    void TearDown() override
    {
        lists.clear();
        visual.reset();
        root.reset();
        savedSettings.restore(Rendering::instance());
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        FBO::unbind(2);
        EXPECT_EQ(Tool::COUNT, toolsAtStart);
        ElementDrawTest::TearDown();
    }

    // A tool under the root carrying a unit cube with flat faces, placed by `placement`.
    Tool* addCube(const mat34& placement, const Material& material = Material())
    {
        auto cube = sharpCube();
        cube->changed(0);
        return root->addChild(new Tool(Shared<Element>(cube.release()), placement, mat34(), material));
    }
    // The same with the unit square of the xy-plane.
    Tool* addSquare(const mat34& placement, const Material& material = Material())
    {
        return root->addChild(new Tool(Shared<Element>(buildMesh(grid(1)).release()), placement, mat34(), material));
    }

    // The scene's rows and maps for the current render style.
    void rebuild()
    {
        lists.clear();
        lists.appendTool(root.get(), false);
        lists.rebuild(true, true, true, nullptr);
    }

    // ---- read-back --------------------------------------------------------------------------
    // One pixel of a colour target: integers for the id targets, floats for the others.
    template <class T>
    static std::array<T, 4> pixel(FBO& fbo, Texture2D* target, int x, int y, GLenum format, GLenum type)
    {
        std::array<T, 4> v{};
        EXPECT_TRUE(fbo.enableRead());
        glReadBuffer(GLenum(target->attachment));
        glReadPixels(x, y, 1, 1, format, type, v.data());
        return v;
    }
    static std::array<int32_t, 4> ids(FBO& fbo, Texture2D* target, int x, int y)
    {
        return pixel<int32_t>(fbo, target, x, y, GL_RGBA_INTEGER, GL_INT);
    }
    static std::array<float, 4> texel(FBO& fbo, Texture2D* target, int x, int y)
    {
        return pixel<float>(fbo, target, x, y, GL_RGBA, GL_FLOAT);
    }
    // The stencil of the whole layer, bottom row first.
    static std::vector<uint8_t> stencil(FBO& fbo)
    {
        std::vector<uint8_t> values(size_t(SIZE * SIZE));
        EXPECT_TRUE(fbo.enableRead());
        glReadPixels(0, 0, SIZE, SIZE, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, values.data());
        return values;
    }
    // Whether an object id was written, per pixel, bottom row first.
    static std::vector<bool> idsWritten(GLLayer& layer)
    {
        std::vector<int32_t> values(size_t(SIZE * SIZE * 4));
        EXPECT_TRUE(layer.enableRead());
        glReadBuffer(GLenum(layer.ObjectItemsElement->attachment));
        glReadPixels(0, 0, SIZE, SIZE, GL_RGBA_INTEGER, GL_INT, values.data());
        std::vector<bool> written;
        for (size_t i = 0; i < values.size(); i += 4)
            written.push_back(values[i] != 0);
        return written;
    }
    static float depth(FBO& fbo, int x, int y)
    {
        float d = -1.0f;
        EXPECT_TRUE(fbo.enableRead());
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    }

    // Fills a colour target with one value.
    static void fill(FBO& fbo, Texture2D* target, const std::array<float, 4>& value)
    {
        ASSERT_TRUE(fbo.enableDraw());
        glDrawBuffer(GLenum(target->attachment));
        glClearBufferfv(GL_COLOR, 0, value.data());
    }

    // A colour target as instance-render-<name>.png beside the executable, for looking at.
    void saveTarget(FBO& fbo, Texture2D* target, const char* name) const
    {
        QImage image(SIZE, SIZE, QImage::Format_RGB32);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const std::array<float, 4> c = texel(fbo, target, x, y);
                auto channel = [](float v) { return int(255.0f * std::fmin(std::fmax(v, 0.0f), 1.0f)); };
                image.setPixel(x, SIZE - 1 - y, qRgb(channel(c[0]), channel(c[1]), channel(c[2])));
            }
        save(image, name);
    }

    static bool normalBufferFullyWritable()
    {
        GLboolean mask[4] = {};
        glGetBooleani_v(GL_COLOR_WRITEMASK, 2, mask);
        return mask[0] && mask[1] && mask[2] && mask[3];
    }
    static GLint boundProgram()
    {
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    std::unique_ptr<Root> root;
    std::unique_ptr<GLVisual> visual;
    InstanceLists lists;
    // The render settings the tests change. (A copy of the whole settings must not be made: its
    // destruction would take the program's shader-layer group list with it.)
    struct RenderSettings {
        int32_t style, drawNumber;
        bool wireframe, showOBB, mouseDown;
        FrameUniforms frame;
        vec2 mousePosition, pointer;
        int32_t modifiers;
        float brushRadius;

        static RenderSettings of(const Rendering& r)
        {
            return {r.RenderStyle,   r.ObjectIndex,   r.Wireframe,          r.ShowOBB,        r.MouseDown,
                    r.frameUniforms, r.MousePosition, r.ShaderLayerPointer, r.MouseModifiers, r.BrushRadiusPixels};
        }
        void restore(Rendering& r) const
        {
            r.RenderStyle = style;
            r.ObjectIndex = drawNumber;
            r.Wireframe = wireframe;
            r.ShowOBB = showOBB;
            r.MouseDown = mouseDown;
            r.frameUniforms = frame;
            r.MousePosition = mousePosition;
            r.ShaderLayerPointer = pointer;
            r.MouseModifiers = modifiers;
            r.BrushRadiusPixels = brushRadius;
        }
    };
    RenderSettings savedSettings{};
    int toolsAtStart = 0;
};

// A cube placed over [x0, x1] x [y0, y1], depth 0.5 about z = 0.
inline mat34 cubeOver(double x0, double y0, double x1, double y1)
{
    mat34 m = diagonalTransform(1.0, dvec3(x0, y0, -0.25));
    m[0] = x1 - x0;
    m[4] = y1 - y0;
    m[8] = 0.5;
    return m;
}

} // namespace tav::test
