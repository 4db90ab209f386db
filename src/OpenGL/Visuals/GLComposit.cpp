/*
 * Creates the two colour images, then Layers on top of this object's depth-stencil texture, and
 * resizes them in the same order.
 */
#include "OpenGL/Visuals/GLComposit.h"

#include "Assert.h"

namespace tav {

GLComposit::GLComposit(int width, int height, bool mipmaps) : FBO(dsDepthStencil, width, height)
{
    // Half floats keep colour values above 1 unclamped between passes.
    const ColourTargetFormat image = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, GL_LINEAR, mipmaps};
    for (int i = 0; i < 2; ++i)
        pingPong.push_back(addColourTarget(image));
    Layers = Shared<GLLayer>(new GLLayer(*this));
}

bool GLComposit::resize(int width, int height)
{
    // An unchanged size ends here, so Layers is not resized either.
    if (!FBO::resize(width, height))
        return false;
    TAV_ASSERT(Layers->resize(width, height));
    return true;
}

} // namespace tav
