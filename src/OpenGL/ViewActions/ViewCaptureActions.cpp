// The capture actions of the view: the depth of the rectangle a drag spanned becomes a Clay relief
// for the Tool box (on a worker, 104) or the stamp alpha of the brushes (105).

#include "OpenGL/ViewActions/ViewActionHandlers.h"

#include "Assert.h"
#include "Communicate.h"
#include "MeshCapture.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/ViewActions/DepthToAlpha.h"
#include "Scene/Base/Action.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tav {

namespace {

// The stamp alpha the last capture made, which the next capture deletes; the render settings point
// at it while it is the current alpha. An alpha chosen from a file belongs to the texture cache and
// is never deleted here.
Texture2D* capturedAlpha = nullptr;

// The key the newest captured alpha is registered under in the texture cache.
constexpr const char* CAPTURED_ALPHA_NAME = "alpha";

// The depths of the rectangle, 1 (the background) where it reaches beyond the framebuffer, whose
// pixels the read leaves undefined.
std::vector<float> readDepthRectangle(GLView& view, int x, int y, int width, int height)
{
    std::vector<float> depths(size_t(width) * size_t(height), 1.0f);
    TAV_ASSERT(view.Layers->enableRead());
    glReadBuffer(GL_NONE);
    glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    FBO::unbind(1);
    return depths;
}

// Nothing covers the rectangle, or every covered pixel lies at one depth.
bool isEmptyOrFlat(const std::vector<float>& depths)
{
    const auto first = std::find_if(depths.begin(), depths.end(), [](float d) { return d < 1.0f; });
    if (first == depths.end())
        return true;
    const float depth = *first;
    return std::all_of(first, depths.end(), [depth](float d) { return !(d < 1.0f) || d == depth; });
}

Texture2D* alphaTexture(const std::vector<float>& alpha, int width, int height)
{
    auto* texture = new Texture2D(width, height, GL_R32F, GL_RED, GL_FLOAT, GL_CLAMP_TO_BORDER, GL_LINEAR);
    texture->data.resize(alpha.size() * sizeof(float));
    std::memcpy(texture->data.data(), alpha.data(), texture->data.size());
    // The brushes read the stamp's texels.
    texture->keepData = true;
    texture->compile();
    return texture;
}

// The alpha becomes the brushes' stamp and the Alpha box's image; a copy of it is registered as
// "alpha" in the texture cache, in place of an earlier capture's.
void takeCapturedAlpha(std::vector<float>& depths, int width, int height)
{
    cropDepthToAlpha(depths.data(), width, height);
    depths.resize(size_t(width) * size_t(height));
    delete capturedAlpha;
    capturedAlpha = alphaTexture(depths, width, height);
    Rendering::instance().Alpha = capturedAlpha;
    if (ToolView* box = toolViewOfKind(ToolViewAlpha))
        box->markChanged();
    if (uiToolBox* box = UI::instance().toolBoxAlpha)
        box->pendingOpen = 1;
    TextureManager::instance().replace(CAPTURED_ALPHA_NAME, Shared<Texture>(alphaTexture(depths, width, height)));
}

// The relief is built on a worker from a copy of the depths; the interface waits for it.
void captureMesh(const GLView& view, const std::vector<float>& depths, int width, int height)
{
    emit Communicate::instance().BlockAllActions(true, "Capturing");
    runCaptureMeshTask(depths, width, height, view);
}

} // namespace

void finishCaptureAction(GLView& view, int32_t code)
{
    returnToIdle();
    const int x = std::min(view.pressPosition.x, view.mouseX), y = std::min(view.pressPosition.y, view.mouseY);
    const int width = std::max(view.pressPosition.x, view.mouseX) - x;
    const int height = std::max(view.pressPosition.y, view.mouseY) - y;
    if (view.dragPixels.x == 0 || view.dragPixels.y == 0 || width == 0 || height == 0)
        return;
    std::vector<float> depths = readDepthRectangle(view, x, y, width, height);
    if (isEmptyOrFlat(depths))
        Communicate::instance().log("Capture is empty or flat!", Communicate::Warning);
    else if (code == ActionCaptureMesh)
        captureMesh(view, depths, width, height);
    else
        takeCapturedAlpha(depths, width, height);
}

} // namespace tav
