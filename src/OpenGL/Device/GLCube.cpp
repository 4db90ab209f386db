#include "OpenGL/Device/GLCube.h"

namespace tav {

namespace {

// The first strip folds over the sides z = 0, y = 1 and z = 1, the second over x = 1, y = 0 and
// x = 0: two triangles a side.
// clang-format off
const float CUBE_STRIPS[GLCube::VERTICES][3] = {
    {1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1},
    {1, 1, 0}, {1, 1, 1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1},
};
// clang-format on

static_assert(sizeof(CUBE_STRIPS) == GLCube::BYTES, "three floats a vertex");

} // namespace

void GLCube::compile() { glBufferData(GL_ARRAY_BUFFER, BYTES, CUBE_STRIPS, GL_STATIC_DRAW); }

void GLCube::draw()
{
    bind();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, STRIP_VERTICES);
    glDrawArrays(GL_TRIANGLE_STRIP, STRIP_VERTICES, STRIP_VERTICES);
}

} // namespace tav
