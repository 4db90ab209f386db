#pragma once

// What the clay's GPU passes share: the GL state a sequence of passes changes and gives back, and
// whole-texture reads and writes of the mirror's textures.

#include "OpenGL/Device/GL.h"

#include <array>

namespace tav {

class Shader;
class Texture2D;

// Saves the viewport, the bound draw and read framebuffers (making the mirror's framebuffers
// unbinds both), the program in use and the depth and stencil
// tests on construction and puts them back on destruction, so that passes run from inside a draw
// (the first draw uploads the mirror) or from a stroke leave the frame as they found it.
class ClayPassScope {
public:
    ClayPassScope();
    ClayPassScope(const ClayPassScope&) = delete;
    ClayPassScope& operator=(const ClayPassScope&) = delete;
    ~ClayPassScope();

private:
    std::array<GLint, 4> viewport{};
    GLuint drawFramebuffer, readFramebuffer;
    Shader* program;
    GLuint programId;
    bool depthTest, stencilTest;
};

// Binds a framebuffer name for drawing with a GL call, keeping FBO's binding cache in step.
void bindDrawFramebufferName(GLuint name);

// Level 0 whole, in the texture's own format and type. The texture must bind.
void readWholeTexture(Texture2D* t, void* texels);
// Level 0 specified anew from the texels, same size and formats, keeping the GL name (and so the
// framebuffer attachment). The texture must bind.
void writeWholeTexture(Texture2D* t, const void* texels);

} // namespace tav
