/*
 * Brackets a drawing pass: beginPass gathers the program and its inputs in one shared list and
 * enables them together, and endPass empties that list. Since the list is static, a pass has to be
 * ended before the next begins, or the inputs of both would mix.
 */
#include "OpenGL/Passes/PassFrame.h"

#include "Assert.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/GLObjectList.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"

namespace tav {

namespace {

// One list for every pass: a reused list allocates nothing once grown.
GLObjectList& passList()
{
    static GLObjectList list;
    return list;
}

} // namespace

void selectDrawBuffer(const Texture2D* target)
{
    glDrawBuffer(target ? GLenum(target->attachment) : GLenum(GL_COLOR_ATTACHMENT0));
}

void beginPass(Shader* program, Texture2D* target, const PassInput* inputs, size_t count)
{
    selectDrawBuffer(target);
    GLObjectList& m = passList();
    m.add(program);
    for (size_t i = 0; i < count; ++i)
        m.add(inputs[i].texture);
    TAV_ASSERT(m.enable());
    // The units are read only now because an input holds its unit just from enabling until
    // endPass. Null inputs have no unit to send.
    for (size_t i = 0; i < count; ++i)
        if (inputs[i].texture)
            Shader::setUniform(*inputs[i].sampler, inputs[i].texture->unit());
}

void endPass() { passList().clear(); }

void clearToBackground(int drawBuffer)
{
    const vec4 background = Rendering::instance().backgroundColor();
    const GLfloat colour[4] = {background.x, background.y, background.z, background.w};
    glClearBufferfv(GL_COLOR, drawBuffer, colour);
}

} // namespace tav
