/*
 * Builds, resizes and tears down the main view and the program-wide resources that live with it.
 * Construction first restores shared GPU resources, then describes the targets, starts physics and
 * empties the scene; destruction clears the scene, releases the GPU state and ends physics last.
 * The ownsScene flag decides whether a view does that teardown. During a resize frameConsumed is
 * held at 0, which keeps update from starting a frame on half-resized targets.
 */
#include "OpenGL/View/GLView.h"

#include "OpenGL/Device/GLCube.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/Fonts.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <QOpenGLContext>

#include <initializer_list>

namespace tav {

float brushSize = 300.0f;
bool brushSizeLocked = false;

namespace {

// The formats of the view's own colour targets.
constexpr ColourTargetFormat PICK_IDS = {GL_RG32I, GL_RG_INTEGER, GL_INT, GL_NEAREST};
constexpr ColourTargetFormat HINT_COLOUR = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST};
constexpr ColourTargetFormat HINT_IDS = {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_NEAREST};
constexpr ColourTargetFormat FRAME_SUM = {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_NEAREST};
constexpr ColourTargetFormat REFLECTION = {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_LINEAR};

} // namespace

// The resolution scale starts at 1: the widget's size is the targets' size.
GLView::GLView(int width, int height) : GLVisual(width, height, true), ownsScene(true)
{
    restoreProgramResources();
    createTargets();
    // Set here as well as by resize: the widget may never change the size it was built with.
    shaderLayerViewport = {Width, Height};
    ScenePhysics::instance().createWorld();
    Scene::instance().clearScene(false);
}

void GLView::restoreProgramResources()
{
    ShaderManager::instance().restoreCatalogue();
    Rendering::instance().restoreBuiltInTextures();
    restorePrimitiveMeshes();
}

void GLView::createTargets()
{
    // This target's side comes from the pick window, not the view, so resize has no need to touch
    // it.
    SelectionWindow = Shared<FBOTexture>(new FBOTexture(dsNone, pickWindowSize, pickWindowSize, {PICK_IDS}));
    ShaderLayersFbo = Shared<GLLayer>(new GLLayer(Width, Height));
    PickLayer = Shared<GLLayer>(new GLLayer(Width, Height));
    for (Shared<FBO>* hints : {&HintsLayer, &HintsOverlayLayer})
        *hints = Shared<FBO>(new FBO(dsDepthStencil, Width, Height, {HINT_COLOUR, HINT_IDS}));
    Accumulation = Shared<FBO>(new FBO(dsNone, Width, Height, {FRAME_SUM}));
    shadowCubeMap = Shared<TextureCube>(new TextureCube(SHADOW_CUBE_SIZE, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT,
                                                        GL_FLOAT, GL_CLAMP_TO_EDGE, GL_LINEAR));
    FXfbo = Shared<FBO>(new FBO(dsNone, fxSide(Width), fxSide(Height), {REFLECTION, REFLECTION}));
}

GLView::~GLView()
{
    // From here update refuses to start a frame on a view being torn down.
    frameConsumed = 0;
    releaseSculptors();
    // A view that only holds settings leaves the scene, the physics world and the shared GPU
    // objects to the main view.
    if (!ownsScene)
        return;
    // The scene goes while both the physics world and any current GL context still exist.
    Scene::instance().clearScene(true);
    // Without a current context (a view whose widget never drew) there is no GPU state to release.
    if (QOpenGLContext::currentContext())
        releaseProgramResources();
    ScenePhysics::instance().destroyWorld();
}

void GLView::releaseProgramResources()
{
    FBO::deleteFramebuffer(shadowFramebuffer);
    GLCube::instance().release();
    releasePrimitiveMeshes();
    Fonts::instance().releaseTexture();
    {
        // The lock covers only the include table and is released before the shader layers and
        // programs are cleared.
        const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
        ShaderIncludeManager::instance().includes.clear();
    }
    for (ShaderLayerGroup* group : gShaderLayerGroups)
        group->clear();
    ShaderManager::instance().releasePrograms();
    Rendering::instance().dropBuiltInTextures();
    TextureManager::instance().clear();
    // The static would otherwise hold its reference until program exit; assigning an empty handle
    // drops it here, with the context current.
    SDFTool::sharedData = Shared<UBO>();
}

bool GLView::resize(int width, int height)
{
    // Truncation applies twice for the effects target: a width of 801 at scale 0.5 gives 400, and
    // fxSide then gives 200 at fxScale 0.5.
    const int scaledWidth = int(float(width) * resolutionScale);
    const int scaledHeight = int(float(height) * resolutionScale);
    // An unchanged scaled size ends here, before any redraw is asked for or the pointer is reset.
    if (!GLVisual::resize(scaledWidth, scaledHeight))
        return false;
    frameConsumed = 0;
    shaderLayerViewport = {scaledWidth, scaledHeight};
    redraw = 1;
    for (FBO* target :
         {HintsLayer.object, HintsOverlayLayer.object, Accumulation.object, static_cast<FBO*>(PickLayer.object)})
        target->resize(scaledWidth, scaledHeight);
    FXfbo->resize(fxSide(scaledWidth), fxSide(scaledHeight));
    frameConsumed = 1;
    resized = 1;
    // Without it the next input step would measure motion from a pixel position of the old size.
    resetPointer = 1;
    return true;
}

ViewPick& GLView::clearPick()
{
    // The member is reset in place and returned by reference, so a caller can fill the kept pick
    // directly.
    secondPick.reset();
    return secondPick;
}

void GLView::setViewMode(int32_t mode)
{
    // Setting the same mode again asks for no redraw.
    if (mode == cameraMode)
        return;
    cameraMode = mode;
    redraw = 1;
}

} // namespace tav
