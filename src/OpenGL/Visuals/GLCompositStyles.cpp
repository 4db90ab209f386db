// The composites by render style, the glow and the kind overlay. Each runs the style frame: the
// current image selected for drawing (cleared to the background colour for the modelling styles),
// depth test off, the stencil test letting through only pixels an object was drawn into, then the
// pass's program over the full-screen quad, reading Layers' targets.
//
// Contents: the style frame; GLComposit's composites; GLVisual's frame depth range (of the DEPTH
// style and the fog), its frame composite (renderComposit, renderGlow, renderObjectTypes) and the
// kind colours.

#include "OpenGL/Visuals/GLComposit.h"
#include "OpenGL/Visuals/GLVisual.h"

#include "Assert.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/DepthRange.h"
#include "OpenGL/Passes/Environment.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Visuals/PassTrace.h"

#include <algorithm>
#include <array>
#include <string>

namespace tav {

namespace {

// Uniform names, made once: a composite runs every frame.
const std::string U_COLOR_FRONT = "ColorFront", U_NORMAL = "Normal", U_LIGHT_DIRECTION = "LightDirection";
const std::string U_DEPTH = "Depth", U_OFFSET_SCALE = "offset_scale";
const std::string U_OBJECT_IDS = "ObjectItemsElement", U_COMPONENT_IDS = "ComponentPatchFaces", U_PALETTE = "Colors",
                  U_ID_MASK = "Mask";
const std::string U_I_NORMAL = "iNormal", U_MATCAP_IMAGE = "iMatCap";
const std::string U_ALBEDO = "Color";
const std::string U_PBR_CUBE = "iCube", U_PBR_LEVELS = "iLevels", U_PBR_ROTATION = "iRotation",
                  U_PBR_ROUGH_METAL = "iRoughMetal", U_I_COLOR_ALPHA = "iColorAlpha", U_PBR_DEPTH = "iDepth",
                  U_PBR_RESOLUTION = "iResolution", U_PBR_TIME = "iTime", U_PBR_SCREEN_TO_VIEW = "iScreenToView";
const std::string U_GLOW_STRENGTH = "iGlowStrength", U_GLOW_LIGHT_THICK = "iLightThick";
const std::string U_KIND_COLORS = "colors";

// The narrowest depth range the automatic range of the DEPTH style divides by.
constexpr float MIN_DEPTH_RANGE = 1e-10f;

// An IDS selector: target (0 object ids, 1 component ids) in the high bits, component in the low two.
constexpr int SELECTOR_TARGET_SHIFT = 2;
// The mask covers exactly the two bits below SELECTOR_TARGET_SHIFT, so the two constants have to
// change together.
constexpr int SELECTOR_COMPONENT = 3;

enum class Clearing { Background, None };

// Stencil test on, passing where an object wrote a non-zero stencil, writing nothing.
void testCompositedPixels(OpenGLManager& state)
{
    // With the depth test disabled GL writes no depth either, so the quad cannot be hidden by the
    // scene and leaves intact the depth texture that compositeDepth and compositePBR read.
    state.disable(GL_DEPTH_TEST);
    state.enable(GL_STENCIL_TEST);
    state.stencilOnDrawnPixels();
}

// The style frame around `setUniforms`, which runs with the program current and the inputs bound.
template <size_t N, class Uniforms>
void runComposite(GLComposit& composite, Shader* program, const std::array<PassInput, N>& inputs, Clearing clearing,
                  Uniforms setUniforms)
{
    TAV_ASSERT(composite.enableDraw());
    Texture2D* image = composite.currentImage();
    selectDrawBuffer(image);
    // A clear ignores the stencil test, so the background fills the whole image and stays visible
    // wherever the quad is held back.
    if (clearing == Clearing::Background)
        clearToBackground(0);
    OpenGLManager& state = OpenGLManager::instance();
    testCompositedPixels(state);
    beginPass(program, image, inputs.data(), inputs.size());
    setUniforms();
    drawFullScreenQuad();
    endPass();
    // Blending is left as the caller set it: compositeGlow and renderObjectTypes switch it on
    // before this call and off after it. The depth test stays off.
    state.disable(GL_STENCIL_TEST);
}

template <size_t N>
void runComposite(GLComposit& composite, Shader* program, const std::array<PassInput, N>& inputs, Clearing clearing)
{
    runComposite(composite, program, inputs, clearing, [] {});
}

// Copies the albedo of the layers over the whole current image.
void copyAlbedoToImage(GLComposit& composite)
{
    GLLayer* layers = composite.Layers.object;
    TAV_ASSERT(composite.enableDraw());
    selectDrawBuffer(composite.currentImage());
    TAV_ASSERT(layers->enableRead());
    // The read buffer belongs to the framebuffer bound for reading, so it can be chosen only once
    // enableRead has bound the layer.
    glReadBuffer(GLenum(layers->ColorAlpha->attachment));
    // Both rectangles have the composite's size, so texels are copied one to one. Pixels no object
    // covers keep this copy, since the stencil test holds back the pass that follows.
    glBlitFramebuffer(0, 0, composite.Width, composite.Height, 0, 0, composite.Width, composite.Height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    FBO::unbind(1);
}

} // namespace

void GLComposit::compositeFlat()
{
    const Rendering& rendering = Rendering::instance();
    ShaderManager& programs = ShaderManager::instance();
    Shader* program = rendering.ShowBackface ? programs.ShaderCompositFlatBack : programs.ShaderCompositFlat;
    Texture* normal = rendering.ShowBackface ? Layers->Normal : nullptr;
    const std::array<PassInput, 1> inputs{{{&U_NORMAL, normal}}};
    runComposite(*this, program, inputs, Clearing::Background,
                 [&] { Shader::setUniform(U_COLOR_FRONT, rendering.ObjectsColor); });
}

void GLComposit::compositeDepth()
{
    const Rendering& rendering = Rendering::instance();
    const std::array<PassInput, 1> inputs{{{&U_DEPTH, depthTexture().object}}};
    runComposite(*this, ShaderManager::instance().ShaderDepthMapOrthogonal, inputs, Clearing::Background,
                 [&] { Shader::setUniform(U_OFFSET_SCALE, vec2(rendering.DepthOffset, rendering.DepthScale)); });
}

void GLComposit::compositeIds()
{
    const Rendering& rendering = Rendering::instance();
    const std::array<PassInput, 3> inputs{{{&U_OBJECT_IDS, Layers->ObjectItemsElement},
                                           {&U_COMPONENT_IDS, Layers->ComponentPatchFaces},
                                           {&U_PALETTE, rendering.LightHues}}};
    runComposite(*this, ShaderManager::instance().ShaderCompositIDs, inputs, Clearing::Background, [&] {
        // x and y take target and component of the first selector, z and w those of the second.
        // With Ids0 = 1 and Ids1 = 6 the mask is {0, 1, 1, 2}: component 1 of the object ids and
        // component 2 of the component ids.
        const int32_t mask[4] = {rendering.Ids0 >> SELECTOR_TARGET_SHIFT, rendering.Ids0 & SELECTOR_COMPONENT,
                                 rendering.Ids1 >> SELECTOR_TARGET_SHIFT, rendering.Ids1 & SELECTOR_COMPONENT};
        Shader::setUniformIVec4(U_ID_MASK, mask);
    });
}

void GLComposit::compositeNormals()
{
    const std::array<PassInput, 1> inputs{{{&U_NORMAL, Layers->Normal}}};
    runComposite(*this, ShaderManager::instance().ShaderCompositNormals, inputs, Clearing::Background);
}

void GLComposit::compositeShaded()
{
    const Rendering& rendering = Rendering::instance();
    ShaderManager& programs = ShaderManager::instance();
    Shader* program = rendering.ShowBackface ? programs.ShaderCompositShadedBack : programs.ShaderCompositShaded;
    const std::array<PassInput, 1> inputs{{{&U_NORMAL, Layers->Normal}}};
    runComposite(*this, program, inputs, Clearing::Background, [&] {
        Shader::setUniform(U_LIGHT_DIRECTION, rendering.LightDirection);
        Shader::setUniform(U_COLOR_FRONT, rendering.ObjectsColor);
    });
}

void GLComposit::compositeMatCap()
{
    const Rendering& rendering = Rendering::instance();
    ShaderManager& programs = ShaderManager::instance();
    Shader* program = rendering.ShowBackface ? programs.ShaderCompositMatCapBack : programs.ShaderCompositMatCap;
    const std::array<PassInput, 2> inputs{{{&U_I_NORMAL, Layers->Normal}, {&U_MATCAP_IMAGE, rendering.MatCap}}};
    runComposite(*this, program, inputs, Clearing::Background);
}

void GLComposit::compositeColor(bool copyColor)
{
    // The copy has to come before the pass, which clears nothing and draws only over stencilled
    // pixels; after it, the copy would overwrite the composited result.
    if (copyColor)
        copyAlbedoToImage(*this);
    const std::array<PassInput, 2> inputs{{{&U_NORMAL, Layers->Normal}, {&U_ALBEDO, Layers->ColorAlpha}}};
    runComposite(*this, ShaderManager::instance().ShaderCompositColor, inputs, Clearing::None);
}

void GLComposit::compositePBR(bool copyColor)
{
    Rendering& rendering = Rendering::instance();
    Environment* environment = rendering.environment();
    if (!environment || !environment->compiled) {
        // Normally prefiltered in the frames after start-up; a frame that comes first finishes it,
        // past the state cache and with its own viewport.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        TAV_ASSERT(rendering.compileEnvironmentResources());
        environment = rendering.environment();
        // The cache has to forget first: while it still believed in the state from before the
        // compile, it could skip a call that is needed, such as the one enabling the stencil test.
        OpenGLManager::instance().forgetState();
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    if (copyColor)
        copyAlbedoToImage(*this);
    const std::array<PassInput, 5> inputs{{{&U_PBR_CUBE, environment},
                                           {&U_PBR_DEPTH, depthTexture().object},
                                           {&U_PBR_ROUGH_METAL, Layers->RoughMetal},
                                           {&U_I_COLOR_ALPHA, Layers->ColorAlpha},
                                           {&U_I_NORMAL, Layers->Normal}}};
    runComposite(*this, ShaderManager::instance().ShaderCompositPBR, inputs, Clearing::None, [&] {
        const mat3 rotation = rendering.RotateEnvironment ? toMat3(rendering.EnvironmentRotation) : mat3();
        // The highest level index, not the count: an environment with 6 levels passes 5.
        Shader::setUniform(U_PBR_LEVELS, float(environment->levels - 1));
        Shader::setUniformMatrix3(U_PBR_ROTATION, rotation.m);
        Shader::setUniform(U_PBR_RESOLUTION, vec2(float(Width), float(Height)));
        Shader::setUniform(U_PBR_TIME, float(rendering.Time));
        Shader::setUniformMatrix4(U_PBR_SCREEN_TO_VIEW, rendering.frameUniforms.iScreenToView.data());
    });
}

void GLComposit::compositeGlow()
{
    const Rendering& rendering = Rendering::instance();
    const std::array<PassInput, 3> inputs{{{&U_I_NORMAL, Layers->Normal},
                                           {&U_I_COLOR_ALPHA, Layers->ColorAlpha},
                                           {&U_GLOW_LIGHT_THICK, Layers->LightThick}}};
    OpenGLManager& state = OpenGLManager::instance();
    state.enable(GL_BLEND);
    // Source and destination both count in full, so the glow adds to the picture: 0.3 in the image
    // and 0.5 from the program give 0.8. runComposite leaves blending alone, which is why it is
    // set up before the call.
    state.blendFunc(GL_ONE, GL_ONE);
    state.blendEquation(GL_FUNC_ADD);
    runComposite(*this, ShaderManager::instance().ShaderCompositGlow, inputs, Clearing::None,
                 [&] { Shader::setUniform(U_GLOW_STRENGTH, rendering.GlowValue); });
    state.disable(GL_BLEND);
}

// Alpha is the weight of a colour in renderObjectTypes' blend: 0 leaves the image as it is, 1
// replaces it and 0.2 mixes in a fifth. The comparison relies on the numeric order of the render
// styles, so MATCAP and every style numbered above it get the stronger tint.
std::array<vec4, OBJECT_TYPES> objectTypeColors(int32_t renderStyle)
{
    const float tint = renderStyle >= Rendering::MATCAP ? 0.2f : 0.1f;
    return {vec4(0.0f, 0.0f, 0.0f, 0.0f), vec4(0.0f, 1.0f, 0.0f, 1.0f), vec4(0.0f, 1.0f, 1.0f, tint),
            vec4(0.0f, 0.0f, 1.0f, tint), vec4(0.0f, 1.0f, 0.0f, tint)};
}

// Derives the scale and offset from the smallest and largest depth of this frame and stores them
// in the shared settings, replacing what was there. Depths from 0.25 to 0.75 give a scale of 2 and
// an offset of -0.25, so (depth + offset) * scale runs from 0 to 1.
void GLVisual::takeFrameDepthRange()
{
    Rendering& rendering = Rendering::instance();
    const std::pair<float, float> range = depthMinMax(depthTexture().object, minMaxChain);
    // A frame of one single depth has a range of 0; the lower bound then makes the scale about
    // 1e10 instead of a division by zero.
    rendering.DepthScale = 1.0f / std::max(MIN_DEPTH_RANGE, range.second - range.first);
    rendering.DepthOffset = -range.first;
    // Whatever viewport the reduction leaves behind, the quad of the following composite has to
    // cover the whole view.
    glViewport(0, 0, Width, Height);
}

void GLVisual::renderComposit()
{
    tracePass("Composite");
    Rendering& rendering = Rendering::instance();
    // Has to precede the composites that read Normal. The layer remembers that it is done, so a
    // second call without new geometry does no work.
    if (!rendering.RenderFast)
        Layers->normalizeNormals();
    switch (rendering.RenderStyle) {
    case Rendering::FLAT: compositeFlat(); break;
    case Rendering::IDS: compositeIds(); break;
    case Rendering::NORMALS: compositeNormals(); break;
    case Rendering::SHADED: compositeShaded(); break;
    case Rendering::MATCAP: compositeMatCap(); break;
    case Rendering::DEPTH:
        if (rendering.AutoDepthRange)
            takeFrameDepthRange();
        compositeDepth();
        break;
    case Rendering::COLOR:
    case Rendering::PBR: {
        const bool pbr = rendering.RenderStyle == Rendering::PBR;
        auto composite = [pbr](GLComposit& target, bool copyColor) {
            pbr ? target.compositePBR(copyColor) : target.compositeColor(copyColor);
        };
        // The opaque composite starts from the copied albedo; the transparent one is drawn into
        // its own image without that copy, so pixels outside its stencil keep what the image
        // already held.
        composite(*this, true);
        if (hasTransparentContent()) {
            if (!rendering.RenderFast)
                Transparent->Layers->normalizeNormals();
            composite(*Transparent, false);
        }
        break;
    }
    default: break;
    }
    if (rendering.ShowHighlight && rendering.RenderStyleShowsPicture())
        renderObjectTypes();
}

void GLVisual::renderGlow()
{
    const Rendering& rendering = Rendering::instance();
    if (!rendering.Glow || !rendering.RenderStylePBRorCOLOR())
        return;
    tracePass("Glow");
    compositeGlow();
    if (hasTransparentContent())
        Transparent->compositeGlow();
}

void GLVisual::renderObjectTypes()
{
    const std::array<PassInput, 1> inputs{{{&U_I_NORMAL, Layers->Normal}}};
    const std::array<vec4, OBJECT_TYPES> colours = objectTypeColors(Rendering::instance().RenderStyle);
    OpenGLManager& state = OpenGLManager::instance();
    state.enable(GL_BLEND);
    // Ordinary alpha mixing: a tint of 0.2 over an image value of 0.5, in a channel where the
    // colour is 1, gives 0.2 * 1 + 0.8 * 0.5 = 0.6.
    state.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state.blendEquation(GL_FUNC_ADD);
    runComposite(*this, ShaderManager::instance().ShaderObjectType, inputs, Clearing::None, [&] {
        // The location is negative when the program has no active uniform of that name. The upload
        // reads OBJECT_TYPES times four floats in a row starting at the first x, so vec4 has to
        // stay four tightly packed floats.
        const int slot = Shader::location(U_KIND_COLORS);
        if (slot >= 0)
            glUniform4fv(slot, OBJECT_TYPES, &colours[0].x);
    });
    state.disable(GL_BLEND);
}

} // namespace tav
