// The runs of the user's shader-layer groups. Each layer of a group, in list order, is prepared,
// bound to its target (its own output, or the view's buffers in place under its stencil mode),
// given the fixed inputs and uniforms of its header and drawn as one full-screen quad.
//
// Contents: the stencil modes; the targets of both runs; the inputs and uniforms; the common frame
// of a run; the two runs.

#include "OpenGL/Visuals/ShaderLayerRuns.h"

#include "Assert.h"
#include "OpenGL/Device/GLObjectList.h"
#include "OpenGL/Device/NoiseTexture.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/Environment.h"
#include "OpenGL/Passes/FrameUniforms.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Visuals/GLVisual.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tav {

namespace {

// Uniform names, made once: the runs go through every layer every frame.
const std::string U_LAYER_IMAGE = "iImage", U_LAYER_DEPTH = "iDepth", U_LAYER_NORMAL = "iNormal",
                  U_LAYER_ROUGH_METAL = "iRoughMetal", U_LAYER_COLOR_ALPHA = "iColorAlpha",
                  U_LAYER_LIGHT_THICK = "iLightThick", U_LAYER_OBJECT_IDS = "iObjectItemsElement",
                  U_LAYER_COMPONENT_IDS = "iComponentPatchFace", U_LAYER_NOISE = "iNoise",
                  U_LAYER_CUBE_MAP = "iCubeMap";
const std::array<std::string, ShaderCode::CHANNEL_COUNT> U_LAYER_CHANNELS = {"iTex0", "iTex1", "iTex2", "iTex3",
                                                                             "iTex4", "iTex5", "iTex6", "iTex7"};
const std::string U_LAYER_TIME = "iTime", U_LAYER_FRAME = "iFrame", U_LAYER_RESOLUTION = "iResolution",
                  U_LAYER_MOUSE = "iMouse", U_LAYER_VIEW_TO_SCREEN = "iViewToScreen",
                  U_LAYER_SCREEN_TO_VIEW = "iScreenToView", U_LAYER_WORLD_TO_SCREEN = "iWorldToScreen",
                  U_LAYER_SCREEN_TO_WORLD = "iScreenToWorld",
                  U_LAYER_WORLD_TO_SCREEN_ROTATION = "iWorldToScreenRotation",
                  U_LAYER_SCREEN_TO_WORLD_ROTATION = "iScreenToWorldRotation", U_LAYER_START = "iStart";

// The stencil test of a layer drawn in place, by its stencil mode 1..4: the function and the
// reference it compares with all bits. Mode 0 lets every pixel through (the opaque runs mark
// them), any other mode keeps the function the test last had.
struct StencilMode {
    GLenum function;
    GLint reference;
};
constexpr std::array<StencilMode, 5> STENCIL_MODES = {{
    {GL_ALWAYS, 0},   // "Stencil All" (the opaque runs use their own reference and mask)
    {GL_EQUAL, 0},    // "Stencil Background"
    {GL_NOTEQUAL, 0}, // "Stencil Content"
    {GL_LESS, 1},     // "Stencil Layer": pixels a layer marked above the scene's 1
    {GL_EQUAL, 1},    // "Stencil Scene"
}};
constexpr GLuint STENCIL_ALL_BITS = 0xFF;
// The mark an opaque "Stencil All" layer leaves on every pixel it draws, so that the composite
// takes the layer's pixels where the scene drew nothing.
constexpr GLint STENCIL_LAYER_MARK = 4;

void applyStencilMode(int32_t mode, bool opaque)
{
    OpenGLManager& state = OpenGLManager::instance();
    if (mode == 0 && !opaque) {
        state.disable(GL_STENCIL_TEST);
        return;
    }
    state.enable(GL_STENCIL_TEST);
    if (mode == 0) {
        state.stencilFunc(GL_ALWAYS, STENCIL_LAYER_MARK, GLuint(STENCIL_LAYER_MARK));
        state.stencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        return;
    }
    state.stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (mode > 0 && mode < int32_t(STENCIL_MODES.size()))
        state.stencilFunc(STENCIL_MODES[size_t(mode)].function, STENCIL_MODES[size_t(mode)].reference,
                          STENCIL_ALL_BITS);
}

// An own-output layer draws into its output: the back texture while it reads its own front one.
// Answers the output's size.
std::pair<int, int> bindOwnOutput(ShaderLayer& layer)
{
    FBODoubleBuffer* fbo = layer.output.object;
    if (fbo->texture.size() == 2)
        TAV_ASSERT(fbo->enable() && "s.fbo->enable()");
    else
        TAV_ASSERT(fbo->enableDraw() && "s.fbo->enableDraw()");
    glDrawBuffer(fbo->drawAttachment());
    return {fbo->Width, fbo->Height};
}

// An in-place opaque layer draws into a copy of the view's layers, which it samples unchanged.
void bindOpaqueInPlace(GLVisual& view, const FrameUniforms& uniforms)
{
    GLLayer* target = view.ShaderLayersFbo.object;
    TAV_ASSERT(target && "a view running shader layers has their target");
    target->copyFrom(view.Layers.object, false);
    TAV_ASSERT(target->enableDraw() && "fbo->enableDraw()");
    if (uniforms.colorOrPbr) {
        const std::array<GLenum, 4> buffers = {
            GLenum(target->Normal->attachment), GLenum(target->RoughMetal->attachment),
            GLenum(target->ColorAlpha->attachment), GLenum(target->LightThick->attachment)};
        glDrawBuffers(GLsizei(buffers.size()), buffers.data());
    } else {
        const GLenum normal = GLenum(target->Normal->attachment);
        glDrawBuffers(1, &normal);
    }
}

// An in-place final layer draws into the other image of the view, which becomes the current one;
// answers the image it read, the view's latest result.
Texture2D* bindFinalInPlace(GLVisual& view, const ShaderLayer& layer)
{
    TAV_ASSERT(view.enableDraw() && "enableDraw()");
    Texture2D* previous = view.swapImages();
    if (layer.mipmaps)
        previous->generateMipmaps(-1);
    glDrawBuffer(GLenum(view.currentImage()->attachment));
    return previous;
}

// Pixels the stencil test holds back keep the previous image.
void copyPreviousImage(GLVisual& view, const Texture2D* previous)
{
    TAV_ASSERT(view.enableRead() && "enableRead()");
    glReadBuffer(GLenum(previous->attachment));
    glBlitFramebuffer(0, 0, view.Width, view.Height, 0, 0, view.Width, view.Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    FBO::unbind(1);
}

void turnDepthAndStencilOff()
{
    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_DEPTH_TEST);
    state.setDepthMask(false);
    state.disable(GL_STENCIL_TEST);
}

// An opaque layer in place: depth written (over everything) only when it asks.
void setOpaqueDepthAndStencil(const ShaderLayer& layer)
{
    OpenGLManager& state = OpenGLManager::instance();
    if (layer.depthWrite) {
        state.enable(GL_DEPTH_TEST);
        state.depthFunc(GL_ALWAYS);
    } else {
        state.disable(GL_DEPTH_TEST);
    }
    state.setDepthMask(layer.depthWrite);
    applyStencilMode(layer.stencilMode, true);
}

// A final layer in place keeps the depth state; pixels its stencil mode holds back keep the
// previous image.
void setFinalStencil(GLVisual& view, const ShaderLayer& layer, const Texture2D* previous)
{
    if (layer.stencilMode != 0)
        copyPreviousImage(view, previous);
    applyStencilMode(layer.stencilMode, false);
}

// Clears colour buffer 0 of the bound target by the output's storage class.
void clearOutput(const ShaderLayer& layer)
{
    switch (layer.dataType()) {
    case TextureStorageSigned: {
        const GLint zero[4] = {0, 0, 0, 0};
        glClearBufferiv(GL_COLOR, 0, zero);
        break;
    }
    case TextureStorageUnsigned: {
        const GLuint zero[4] = {0, 0, 0, 0};
        glClearBufferuiv(GL_COLOR, 0, zero);
        break;
    }
    default: {
        const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glClearBufferfv(GL_COLOR, 0, zero);
    }
    }
}

// The program and the textures of one layer's draw, enabled as one list; reused, so a run
// allocates nothing once grown.
struct LayerInputs {
    GLObjectList objects;
    std::vector<std::pair<int, Texture*>> samplers;

    // The program first: the list compiles every texture before it enables anything, and a
    // texture's first compile (the environment's prefiltering) may leave no program in use.
    void begin(Shader* program) { objects.add(program); }
    // A texture the current program samples; none without the sampler or the texture.
    void add(const std::string& sampler, Texture* texture)
    {
        const int location = Shader::location(sampler);
        if (location < 0 || !texture)
            return;
        objects.add(texture);
        samplers.emplace_back(location, texture);
    }
    void enable()
    {
        TAV_ASSERT(objects.enable() && "m.enable()");
        for (const auto& [location, texture] : samplers)
            glUniform1i(location, texture->unit());
    }
    void release()
    {
        objects.clear();
        samplers.clear();
    }
};

LayerInputs& layerInputs()
{
    static LayerInputs inputs;
    return inputs;
}

// The samplers in the order of the uniform table: the image, the view's layers, the material layers,
// the ids, noise, environment and channels. `image` is the final runs' input; the opaque runs have
// none and read the material layers instead while the style draws materials.
void collectInputs(LayerInputs& inputs, const GLVisual& view, const ShaderLayer& layer, const FrameUniforms& uniforms,
                   Texture2D* image)
{
    const GLLayer& layers = *view.Layers;
    if (image)
        inputs.add(U_LAYER_IMAGE, image);
    inputs.add(U_LAYER_DEPTH, layers.depthTexture().object);
    inputs.add(U_LAYER_NORMAL, layers.Normal);
    if (!image && uniforms.colorOrPbr) {
        inputs.add(U_LAYER_ROUGH_METAL, layers.RoughMetal);
        inputs.add(U_LAYER_COLOR_ALPHA, layers.ColorAlpha);
        inputs.add(U_LAYER_LIGHT_THICK, layers.LightThick);
    }
    inputs.add(U_LAYER_OBJECT_IDS, layers.ObjectItemsElement);
    inputs.add(U_LAYER_COMPONENT_IDS, layers.ComponentPatchFaces);
    inputs.add(U_LAYER_NOISE, gNoiseTexture);
    inputs.add(U_LAYER_CUBE_MAP, Rendering::instance().environment());
    for (size_t channel = 0; channel < layer.channels.size() && channel < U_LAYER_CHANNELS.size(); ++channel)
        inputs.add(U_LAYER_CHANNELS[channel], layer.channels[channel].object);
}

// The playground values; `iStart` is handed over once, to a program that has it.
void setLayerUniforms(ShaderLayer& layer, const FrameUniforms& uniforms, int width, int height)
{
    const Rendering& rendering = Rendering::instance();
    Shader::setUniform(U_LAYER_TIME, float(rendering.Time));
    Shader::setUniform(U_LAYER_FRAME, int(rendering.Frame));
    Shader::setUniform(U_LAYER_RESOLUTION, vec2(float(width), float(height)));
    const std::array<vec4, 3> mouse = rendering.mouseVectors();
    Shader::setUniformVec4Array(U_LAYER_MOUSE, &mouse[0].x, int(mouse.size()));
    Shader::setUniformMatrix4(U_LAYER_VIEW_TO_SCREEN, uniforms.iViewToScreen.data());
    Shader::setUniformMatrix4(U_LAYER_SCREEN_TO_VIEW, uniforms.iScreenToView.data());
    Shader::setUniformMatrix4(U_LAYER_WORLD_TO_SCREEN, uniforms.iWorldToScreen.data());
    Shader::setUniformMatrix4(U_LAYER_SCREEN_TO_WORLD, uniforms.iScreenToWorld.data());
    Shader::setUniformMatrix3(U_LAYER_WORLD_TO_SCREEN_ROTATION, uniforms.iWorldToScreenRotation.data());
    Shader::setUniformMatrix3(U_LAYER_SCREEN_TO_WORLD_ROTATION, uniforms.iScreenToWorldRotation.data());
    if (Shader::location(U_LAYER_START) >= 0) {
        Shader::setUniform(U_LAYER_START, int(layer.startPending));
        layer.startPending = false;
    }
}

void drawLayer(GLVisual& view, ShaderLayer& layer, const FrameUniforms& uniforms, Texture2D* image, int width,
               int height)
{
    Shader* program = layer.program().object;
    // Current first, for the locations of its samplers.
    TAV_ASSERT(program->enable() && "m.enable()");
    LayerInputs& inputs = layerInputs();
    inputs.begin(program);
    collectInputs(inputs, view, layer, uniforms, image);
    inputs.enable();
    setLayerUniforms(layer, uniforms, width, height);
    drawFullScreenQuad();
    inputs.release();
}

enum class GroupRun { Opaque, Final };

// One layer of a run, from its target to the end of its draw.
void runLayer(GLVisual& view, ShaderLayer& layer, const FrameUniforms& uniforms, GroupRun run)
{
    const bool opaque = run == GroupRun::Opaque;
    Texture2D* image = nullptr; // the final runs' input image
    std::pair<int, int> size(view.Width, view.Height);
    if (layer.ownOutput) {
        size = bindOwnOutput(layer);
        if (!opaque)
            image = view.currentImage();
    } else if (opaque) {
        bindOpaqueInPlace(view, uniforms);
    } else {
        image = bindFinalInPlace(view, layer);
    }
    const auto [width, height] = size;
    const bool ownViewport = width != view.Width || height != view.Height;
    if (ownViewport)
        glViewport(0, 0, width, height);

    if (layer.ownOutput && layer.clearPending) {
        clearOutput(layer);
        layer.clearPending = false;
    } else {
        if (layer.ownOutput)
            turnDepthAndStencilOff();
        else if (opaque)
            setOpaqueDepthAndStencil(layer);
        else
            setFinalStencil(view, layer, image);
        drawLayer(view, layer, uniforms, image, width, height);
    }

    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_STENCIL_TEST);
    if (opaque) {
        state.disable(GL_DEPTH_TEST);
        if (!layer.ownOutput)
            view.Layers->copyFrom(view.ShaderLayersFbo.object, false);
    }
    if (ownViewport)
        glViewport(0, 0, view.Width, view.Height);
    if (layer.ownOutput) {
        if (layer.output->texture.size() == 2)
            layer.syncDoubleBuffer();
        if (layer.mipmaps)
            layer.output->texture.front()->generateMipmaps(-1);
    }
}

// False when the layers are off, or the group is; nothing of the view changes then.
bool runGroup(GLVisual& view, const FrameUniforms& uniforms, int group, GroupRun run)
{
    Rendering& rendering = Rendering::instance();
    if (!ShaderLayersActive || !rendering.ShaderLayerGroupEnabled[size_t(group)])
        return false;
    // A compile pass only builds: no layer binds, clears or draws anything.
    const bool compilePass = ShaderManager::instance().ShaderLayersDirty;
    for (const Shared<ShaderLayer>& layer : rendering.shaderLayerGroup(group))
        if (layer->prepare(rendering.RenderStyle) && !compilePass)
            runLayer(view, *layer, uniforms, run);
    return true;
}

} // namespace

void renderOpaqueShaderLayers(GLVisual& view, const FrameUniforms& uniforms, int group)
{
    TAV_ASSERT(0 <= group && group <= 1 && "0 <= group_index && group_index <= 1");
    if (!runGroup(view, uniforms, group, GroupRun::Opaque))
        return;
    OpenGLManager& state = OpenGLManager::instance();
    state.setDepthMask(true);
    state.depthFunc(GL_LESS);
}

void renderFinalShaderLayers(GLVisual& view, const FrameUniforms& uniforms, int group)
{
    TAV_ASSERT(2 <= group && group <= 3 && "2 <= group_index && group_index <= 3");
    runGroup(view, uniforms, group, GroupRun::Final);
}

void runShaderLayerCompilePass(GLVisual& view)
{
    const FrameUniforms none;
    renderOpaqueShaderLayers(view, none, Rendering::PRE_SCENE);
    renderOpaqueShaderLayers(view, none, Rendering::POST_SCENE);
    renderFinalShaderLayers(view, none, Rendering::POST_COMPOSIT);
    renderFinalShaderLayers(view, none, Rendering::FINAL);
    ShaderManager::instance().ShaderLayersDirty = false;
}

} // namespace tav
