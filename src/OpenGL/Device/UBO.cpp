/*
 * Makes the uniform buffer lazily: update goes through compile, which returns at once after its
 * first success, and bind puts an existing buffer back on binding point 0 before a draw.
 */
#include "OpenGL/Device/UBO.h"

#include "Assert.h"
#include "OpenGL/Device/DebugTrace.h"

namespace tav {

int gMaxUniformBlockSize = 16384;

UBO::~UBO()
{
    if (compiled)
        glDeleteBuffers(1, &ID);
}

bool UBO::compile()
{
    if (compiled)
        return true;
    // Takes an earlier GL error off first, so that the check below speaks for this buffer's calls.
    glGetError();
    // The default is resolved at creation, so gMaxUniformBlockSize must be read before then.
    if (size < 0)
        size = gMaxUniformBlockSize;
    data.resize(size_t(size));
    glGenBuffers(1, &ID);
    TAV_ASSERT(ID);
    glBindBuffer(GL_UNIFORM_BUFFER, ID);
    glBufferData(GL_UNIFORM_BUFFER, size, data.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, ID);
    compiled = glGetError() == GL_NO_ERROR;
    if (!compiled)
        debugTrace("ERROR UBO::compile");
    return compiled;
}

void UBO::bind() const
{
    if (compiled)
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, ID);
}

bool UBO::update(const void* bytes, int byteCount)
{
    if (!compile())
        return false;
    glBindBuffer(GL_UNIFORM_BUFFER, ID);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, byteCount, bytes);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return true;
}

} // namespace tav
