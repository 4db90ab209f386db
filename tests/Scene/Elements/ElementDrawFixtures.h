#pragma once

// Fixtures of the tests that draw elements and read the pixels back: a G-buffer as the render
// programs write it, a camera fixture, transforms, a flat-shaded cube and a red material.

#include "Math/Matrix4.h"
#include "Math/Vector.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Support/ElementDoubles.h"
#include "Support/GLTest.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace tav::test {

// Targets as the render programs write them: 0 ids, 1 component/patch/face (integers), 2 normal
// and flags, 3 roughness-metalness, 4 colour-alpha, 5 light-thickness (floats), and depth.
class GBuffer {
public:
    static constexpr int SIZE = 64;

    GBuffer() : fbo(FBO::dsDepth, SIZE, SIZE)
    {
        for (int i = 0; i < 6; ++i) {
            const bool integer = i < 2;
            fbo.addTexture(Shared<Texture2D>(new Texture2D(SIZE, SIZE, integer ? GL_RGBA32I : GL_RGBA32F,
                                                           integer ? GL_RGBA_INTEGER : GL_RGBA,
                                                           integer ? GL_INT : GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST)));
        }
        fbo.bind(2);
        glViewport(0, 0, SIZE, SIZE);
        clear();
    }
    ~GBuffer() { FBO::unbind(2); }

    void clear()
    {
        const GLenum all[6] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                               GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5};
        glDrawBuffers(6, all);
        const GLint none[4] = {-1, -1, -1, -1};
        const GLfloat zero[4] = {0, 0, 0, 0};
        for (int i = 0; i < 6; ++i) {
            if (i < 2)
                glClearBufferiv(GL_COLOR, i, none);
            else
                glClearBufferfv(GL_COLOR, i, zero);
        }
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    std::array<int32_t, 4> ints(int target, int x, int y) const
    {
        std::array<int32_t, 4> v{};
        glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + target));
        glReadPixels(x, y, 1, 1, GL_RGBA_INTEGER, GL_INT, v.data());
        return v;
    }
    std::array<float, 4> floats(int target, int x, int y) const
    {
        std::array<float, 4> v{};
        glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + target));
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, v.data());
        return v;
    }
    float depth(int x, int y) const
    {
        float d = 0.0f;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    }
    // The render-flag word stored in the normal's w.
    uint32_t flags(int x, int y) const
    {
        const float w = floats(2, x, y)[3];
        uint32_t word;
        std::memcpy(&word, &w, sizeof word);
        return word;
    }
    // The normal target as colours (n / 2 + 1/2, black where nothing was drawn), top row first.
    QImage normals() const
    {
        QImage image(SIZE, SIZE, QImage::Format_RGB32);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const std::array<float, 4> n = floats(2, x, y);
                const bool drawn = n[3] != 0.0f;
                auto channel = [&](float v) { return drawn ? int(255.0f * (0.5f + 0.5f * v)) : 0; };
                image.setPixel(x, SIZE - 1 - y, qRgb(channel(n[0]), channel(n[1]), channel(n[2])));
            }
        return image;
    }

    FBO fbo;
};

inline void expectNear4(const std::array<float, 4>& got, const vec4& want, float tolerance, const char* what)
{
    EXPECT_NEAR(got[0], want.x, tolerance) << what;
    EXPECT_NEAR(got[1], want.y, tolerance) << what;
    EXPECT_NEAR(got[2], want.z, tolerance) << what;
    EXPECT_NEAR(got[3], want.w, tolerance) << what;
}

inline mat34 translation(const dvec3& t) { return diagonalTransform(1.0, t); }

inline mat34 scaling(const dvec3& s, const dvec3& t)
{
    mat34 m = translation(t);
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    return m;
}

// The unit cube with sharp edges, so every face has its own flat normal.
inline std::unique_ptr<Mesh> flatCube()
{
    auto box = buildMesh(cube());
    box->markSharpEdgesByAngle(30.0f);
    box->changed(0);
    return box;
}

inline Material redMaterial()
{
    Material m(vec4(8191, 0, 0, 8191), vec4(1024, 2048, 0, 512), 1000.0f, 3000.0f, false);
    m.setFlag(Material::FlagAdd, true);
    return m;
}

// Draw tests: an orthographic camera looking down -z (x and y scaled by 0.8, z into depth, nearer
// is smaller), depth test on, blending and culling off; frames are saved beside the executable
// under the given file-name prefix.
class ElementDrawTest : public ElementCountFixture<GLTest> {
protected:
    explicit ElementDrawTest(std::string framePrefix) : framePrefix(std::move(framePrefix)) {}

    void SetUp() override
    {
        ElementCountFixture::SetUp();
        saved = viewMatrices;
        Matrix4 projection;
        projection[0] = 0.8;
        projection[5] = 0.8;
        projection[10] = -0.5;
        viewMatrices.viewProjection = projection;
        viewMatrices.offsetViewProjection = projection;
        viewMatrices.cameraRotation = dmat3();
        viewMatrices.handedness = projection.determinant() > 0.0 ? -1.0f : 1.0f;
        OpenGLManager& state = OpenGLManager::instance();
        state.setEnabled(GL_DEPTH_TEST, true);
        state.setEnabled(GL_BLEND, false);
        state.setEnabled(GL_CULL_FACE, false);
        glDepthFunc(GL_LESS);
    }
    void TearDown() override
    {
        viewMatrices = saved;
        Rendering::instance().RenderFast = false;
        OpenGLManager::instance().setEnabled(GL_CULL_FACE, false);
        OpenGLManager::instance().setVertexArray(sharedVertexArray);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        ElementCountFixture::TearDown();
    }

    void save(const QImage& image, const char* name) const
    {
        image.save(QCoreApplication::applicationDirPath() + "/" + QString::fromStdString(framePrefix) + name + ".png");
    }

    std::string framePrefix;
    ViewMatrices saved;
    // The unit cube centred on the origin: its +z face (face 1) faces the camera.
    const mat34 centred = translation(dvec3(-0.5, -0.5, -0.5));
};

} // namespace tav::test
