// The unit cube's two strips: the buffer GL holds, the six sides they close, and a draw that
// covers the cube's projection exactly twice, front and back.

#include "OpenGL/Device/GLCube.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Shaders/Shader.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace tav {
namespace {

using Point = std::array<float, 3>;

std::vector<Point> cubeBufferContents()
{
    std::vector<Point> points(GLCube::VERTICES);
    glBindBuffer(GL_ARRAY_BUFFER, GLCube::instance().buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLCube::BYTES, points.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return points;
}

// Draws the cube once with the current state, leaving the shared vertex array to the cache.
void drawCube()
{
    GLCube::instance().draw();
    OpenGLManager::instance().bindVertexArray(0);
}

class GLCubeTest : public test::GLTest {};

TEST_F(GLCubeTest, TheTwoStripsCloseTheSixSidesOfTheUnitCube)
{
    drawCube();
    ASSERT_NE(GLCube::instance().buffer, 0u);
    glBindBuffer(GL_ARRAY_BUFFER, GLCube::instance().buffer);
    GLint bytes = 0, usage = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(bytes, 192);
    EXPECT_EQ(usage, GL_STATIC_DRAW);

    // Each triangle of a strip lies on one side (axis, 0 or 1); every side gets area 1.
    const std::vector<Point> p = cubeBufferContents();
    std::map<std::pair<int, float>, float> sideArea;
    for (int strip = 0; strip < 2; ++strip)
        for (int i = 0; i + 2 < GLCube::STRIP_VERTICES; ++i) {
            const Point& a = p[size_t(strip * GLCube::STRIP_VERTICES + i)];
            const Point& b = p[size_t(strip * GLCube::STRIP_VERTICES + i + 1)];
            const Point& c = p[size_t(strip * GLCube::STRIP_VERTICES + i + 2)];
            int sides = 0;
            for (int axis = 0; axis < 3; ++axis)
                if (a[size_t(axis)] == b[size_t(axis)] && b[size_t(axis)] == c[size_t(axis)]) {
                    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                    const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                        u[0] * v[1] - u[1] * v[0]};
                    sideArea[{axis, a[size_t(axis)]}] += 0.5f * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                    ++sides;
                }
            EXPECT_EQ(sides, 1) << "strip " << strip << " triangle " << i << " lies on one side";
        }
    ASSERT_EQ(sideArea.size(), 6u);
    for (const auto& [side, area] : sideArea) {
        EXPECT_TRUE(side.second == 0.0f || side.second == 1.0f);
        EXPECT_FLOAT_EQ(area, 1.0f) << "axis " << side.first << " at " << side.second;
    }
}

TEST_F(GLCubeTest, ADrawCoversTheProjectionOfTheCubeFrontAndBack)
{
    constexpr int SIDE = 64;
    constexpr float LAYER = 0.125f;
    // An oblique projection of the centred cube, so that every side faces the image.
    Shader program;
    program.text = "#define VERTEX_SHADER\nlayout(location = 0) in vec3 position;\n"
                   "void main() { vec3 p = position - 0.5;\n"
                   "gl_Position = vec4(0.5 * (p.x - 0.35 * p.z), 0.5 * (p.y - 0.2 * p.z), 0.0, 1.0); }\n"
                   "#define FRAGMENT_SHADER\nout vec4 colour;\nvoid main() { colour = vec4(0.125); }\n";
    test::PassTarget target(SIDE, SIDE);
    target.clear(0, 0, 0, 0, 0);
    ASSERT_TRUE(program.enable());
    OpenGLManager& gl = OpenGLManager::instance();
    gl.disable(GL_DEPTH_TEST);
    gl.disable(GL_CULL_FACE);
    gl.enable(GL_BLEND);
    gl.blendFunc(GL_ONE, GL_ONE);
    drawCube();
    gl.disable(GL_BLEND);
    useProgram(0);

    // Any ray through a closed convex shape crosses it twice: pixels hold 0 or two layers.
    const std::vector<float> texels = test::readTexels(*target.colour());
    int covered = 0, other = 0;
    for (size_t i = 0; i < texels.size(); i += 4)
        if (texels[i] == 2 * LAYER)
            ++covered;
        else if (texels[i] != 0.0f)
            ++other;
    EXPECT_EQ(other, 0);
    // The outline: the square of side 0.5 swept along (0.175, 0.1), in pixels of 2 / SIDE.
    const float pixelsPerUnit = SIDE / 2.0f;
    const float area = (0.25f + 0.5f * (0.175f + 0.1f)) * pixelsPerUnit * pixelsPerUnit;
    const float perimeter = (2.0f + 2.0f * std::hypot(0.175f, 0.1f)) * pixelsPerUnit;
    EXPECT_NEAR(float(covered), area, perimeter / 2.0f);
    EXPECT_EQ(texels[size_t(SIDE / 2 * SIDE + SIDE / 2) * 4], 2 * LAYER) << "the centre";
    EXPECT_EQ(texels[0], 0.0f) << "a corner of the image";
}

} // namespace
} // namespace tav
