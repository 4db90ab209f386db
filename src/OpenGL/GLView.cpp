#include "OpenGL/GLView.h"

#include "OpenGL/PointerState.h"
#include "OpenGL/Rendering.h"
#include "OpenGL/ShaderIncludeManager.h"
#include "OpenGL/ShaderManager.h"
#include "Scene/Elements/Mesh/SharedMeshes.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"

#include <QOpenGLContext>

namespace tav {

float brushSize = 300.0f;
bool brushSizeLocked = false;

// The resolution scale starts at 1: the widget's size is the targets' size.
GLView::GLView(int width, int height) : GLVisual(width, height, true), ownsScene(true)
{
    ShaderManager::instance().restoreCatalogue(); // a view made after another's teardown
    ScenePhysics::instance().createWorld();
    Scene::instance().clearScene(false);
}

GLView::~GLView()
{
    frameConsumed = 0;
    if (!ownsScene)
        return;
    Scene::instance().clearScene(true);
    ScenePhysics::instance().destroyWorld();
    // Without a current context (a view whose widget never drew) there is no GPU state to release.
    if (!QOpenGLContext::currentContext())
        return;
    releasePrimitiveMeshes();
    ShaderIncludeManager::instance().includes.clear();
    for (ShaderLayerGroup* group : gShaderLayerGroups)
        group->clear();
    ShaderManager::instance().releasePrograms();
}

bool GLView::resize(int width, int height)
{
    const int scaledWidth = int(float(width) * resolutionScale);
    const int scaledHeight = int(float(height) * resolutionScale);
    if (scaledWidth == Width && scaledHeight == Height)
        return false;
    frameConsumed = 0;
    redraw = 1;
    GLVisual::resize(scaledWidth, scaledHeight);
    frameConsumed = 1;
    resized = 1;
    resetPointer = 1;
    return true;
}

bool GLView::update(double, double) { return false; }

ViewPick& GLView::clearPick()
{
    secondPick.reset();
    return secondPick;
}

void GLView::finishPendingAction()
{
    // Interactions start in the view's input step; what one leaves pending is ended with it.
    interacting = 0;
}

void GLView::lockBrushSize()
{
    if (!brushSizeLocked)
        lockedBrushVector = brushScaleVector(false);
    brushSizeLocked = true;
}

void GLView::setViewMode(int32_t mode)
{
    if (mode == cameraMode)
        return;
    cameraMode = mode;
    redraw = 1;
}

} // namespace tav
