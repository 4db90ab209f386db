/*
 * Builds framebuffers from a list of textures and remembers what is bound, to skip needless GL
 * calls. Constructors only fill the list; bind calls compile, which compiles the textures,
 * attaches them and checks the result, and later binds reuse it while Compiled holds. The two
 * global names are shared by all framebuffers, so each path that binds or deletes one here also
 * updates them.
 */
#include "OpenGL/Device/FBO.h"

#include "Assert.h"

#include <cstddef>

namespace tav {

GLuint gDrawFramebuffer = 0;
GLuint gReadFramebuffer = 0;

namespace {

struct DepthFormat {
    GLenum internalFormat, format, type, attachment;
};

// Indexed by the DepthStencil value, so the rows must keep the order of the enum; row 0 only fills
// the place of dsNone.
const DepthFormat depthFormats[] = {
    {0, 0, 0, 0},
    {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT, GL_DEPTH_ATTACHMENT},
    {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, GL_DEPTH_STENCIL_ATTACHMENT},
};

} // namespace

FBO::FBO(int depthStencilType, int width, int height) : DepthStencilType(depthStencilType), Width(width), Height(height)
{
    TAV_ASSERT(depthStencilType >= dsNone && depthStencilType <= dsDepthStencil);
    if (depthStencilType == dsNone)
        return;
    const DepthFormat& depth = depthFormats[depthStencilType];
    texture.emplace_back(
        new Texture2D(width, height, depth.internalFormat, depth.format, depth.type, GL_CLAMP_TO_EDGE, GL_NEAREST));
}

FBO::FBO(int depthStencilType, int width, int height, std::initializer_list<ColourTargetFormat> colours)
    : FBO(depthStencilType, width, height)
{
    // The delegated constructor has already put any depth texture at the front, so the colours
    // follow it.
    for (const ColourTargetFormat& colour : colours)
        addColourTarget(colour);
}

FBO::FBO(const FBO& other, bool shareDepth)
    : DepthStencilType(other.DepthStencilType), Width(other.Width), Height(other.Height)
{
    // Handles are copied, not textures. With shareDepth the list holds the depth texture alone,
    // and colour targets of its own can be appended.
    if (shareDepth) {
        TAV_ASSERT(DepthStencilType != dsNone);
        texture.push_back(other.depthTexture());
    } else {
        texture = other.texture;
    }
}

FBO::~FBO() { deleteFramebuffer(); }

void FBO::deleteFramebuffer(GLuint& name)
{
    if (name == 0)
        return;
    glDeleteFramebuffers(1, &name);
    if (gDrawFramebuffer == name)
        gDrawFramebuffer = 0;
    if (gReadFramebuffer == name)
        gReadFramebuffer = 0;
    name = 0;
}

void FBO::deleteFramebuffer()
{
    deleteFramebuffer(ID);
    Compiled = false;
}

bool FBO::resize(int width, int height)
{
    if (width == Width && height == Height)
        return false;
    if (Compiled) {
        // The textures are released while they still have their old size; setSize follows only
        // after the framebuffer is gone.
        for (Shared<Texture2D>& i : texture)
            i->release();
        deleteFramebuffer();
    }
    Width = width;
    Height = height;
    for (Shared<Texture2D>& i : texture)
        i->setSize(width, height);
    return true;
}

bool FBO::compile()
{
    if (Compiled)
        return true;
    for (Shared<Texture2D>& i : texture)
        TAV_ASSERT(i->compile());
    // A framebuffer made earlier no longer matches its attachments.
    deleteFramebuffer();
    glGenFramebuffers(1, &ID);
    TAV_ASSERT(ID);
    glBindFramebuffer(GL_FRAMEBUFFER, ID);
    attachTextures();
    Compiled = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Building has bound this framebuffer to both targets, so both are set back to 0 and the
    // cached names with them. A bind that triggered the build then sees a difference and binds for
    // real.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gDrawFramebuffer = gReadFramebuffer = 0;
    TAV_ASSERT(Compiled);
    return Compiled;
}

void FBO::attachTextures()
{
    size_t first = 0;
    if (DepthStencilType != dsNone) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, depthFormats[DepthStencilType].attachment, GL_TEXTURE_2D,
                               depthTexture()->ID, 0);
        first = 1;
    }
    for (size_t i = first; i < texture.size(); ++i) {
        // With a depth texture at index 0, texture 1 becomes GL_COLOR_ATTACHMENT0 and texture 2
        // the next one; without depth, texture 0 takes GL_COLOR_ATTACHMENT0.
        const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + (i - first));
        texture[i]->attachment = int(attachment);
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture[i]->ID, 0);
    }
}

bool FBO::enable() { return bind(2); }

void FBO::disable() { unbind(2); }

bool FBO::bind(int mode)
{
    // Must come before the comparisons below, since a build changes the cached names.
    if (!compile())
        return false;
    if (mode == 0) {
        if (ID != gDrawFramebuffer) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ID);
            gDrawFramebuffer = ID;
        }
    } else if (mode == 1) {
        if (ID != gReadFramebuffer) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, ID);
            gReadFramebuffer = ID;
        }
    } else if (ID != gDrawFramebuffer || ID != gReadFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, ID);
        gDrawFramebuffer = gReadFramebuffer = ID;
    }
    return true;
}

void FBO::unbind(int mode)
{
    if (mode == 0) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gDrawFramebuffer = 0;
    } else if (mode == 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gReadFramebuffer = 0;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gDrawFramebuffer = gReadFramebuffer = 0;
    }
}

Shared<Texture2D>& FBO::addTexture(const Shared<Texture2D>& colourTexture)
{
    texture.push_back(colourTexture);
    // Appending to the end of a deque leaves references to its entries valid, so ones returned
    // earlier survive later calls.
    return texture.back();
}

Texture2D* FBO::addColourTarget(const ColourTargetFormat& colour)
{
    auto* target = new Texture2D(Width, Height, colour.internalFormat, colour.format, colour.type, GL_CLAMP_TO_EDGE,
                                 colour.filter);
    target->mipmaps = colour.mipmaps;
    // The handle takes ownership here; the returned pointer holds no reference and lasts only as
    // long as some counted handle does.
    return addTexture(Shared<Texture2D>(target)).object;
}

Shared<Texture2D>& FBO::depthTexture()
{
    TAV_ASSERT(DepthStencilType != dsNone && !texture.empty());
    return texture.front();
}

const Shared<Texture2D>& FBO::depthTexture() const
{
    TAV_ASSERT(DepthStencilType != dsNone && !texture.empty());
    return texture.front();
}

} // namespace tav
