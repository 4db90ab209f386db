// The order of one frame of the main view, its set-up and its end.
//
// Contents: the frame's tool marks; the set-up (uniforms kept, camera, instance lists, hovered tool
// and marks, frame uniforms and pointer values, cleared layers); the end of the frame with the
// render to file; renderFrame itself, which runs the scene passes, the post effects and the
// interaction hints between them (GLViewScenePasses.cpp, GLViewPostEffects.cpp, GLViewHints.cpp).

#include "OpenGL/View/GLViewFrame.h"

#include "Animation/Animation.h"
#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Visuals/ShaderLayerRuns.h"
#include "Scene/Base/Action.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFInstance.h"

#include <QString>

#include <deque>

namespace tav {

Tool* hoveredTool = nullptr;

namespace {

// The JPEG quality of a render to file.
constexpr int RENDER_FILE_QUALITY = 90;

// The tools the frame marks as hovered (flag FlagHoverMark) and as selected for the action
// (FlagActiveMark), for the layer passes of the scene; the marks go when the sets do.
struct FrameToolMarks {
    std::deque<Tool*> hovered;
    std::deque<Tool*> selected;

    FrameToolMarks() = default;
    FrameToolMarks(const FrameToolMarks&) = delete;
    FrameToolMarks& operator=(const FrameToolMarks&) = delete;
    ~FrameToolMarks()
    {
        Tool::clearSelectionFlags(hovered);
        Tool::clearSelectionFlags(selected);
    }
};

void drainGLErrors()
{
    while (glGetError() != GL_NO_ERROR) {}
}

// The instance id of the frame's pick: none for an open context menu, whose pick names only a tool.
int32_t hoveredInstanceId(const GLView& view) { return menuOpen ? 0 : view.currentPick.objectItemsElement[0]; }

// Marks the tools of the current action: object actions mark the hovered tool as hovered and the
// transformed one as selected (Base, 106, instead selects the hovered instance's chain); element
// actions select the hovered tool.
void markActionTools(GLView& view, FrameToolMarks& marks)
{
    const int32_t action = ActStruct::instance().current;
    if (action == ActionBase) {
        if (!hoveredTool) {
            view.chainTools.clear();
            view.chainTransforms.clear();
            return;
        }
        Scene::instance().instanceChain(hoveredInstanceId(view), view.chainTools, view.chainTransforms,
                                        view.chainLevels);
        for (Tool* tool : view.chainTools)
            tool->highlightLinked(marks.selected, false, false);
    } else if (isObjectAction(action)) {
        const bool linked = view.computeToolOptionFlag();
        if (hoveredTool)
            hoveredTool->pickLinked(marks.hovered, linked, false);
        if (view.transformPick.tool)
            view.transformPick.tool->highlightLinked(marks.selected, linked, false);
    } else if (action <= LAST_ELEMENT_ACTION && hoveredTool) {
        hoveredTool->highlightLinked(marks.selected, false, false);
    }
}

// Everything before the frame's later stages: the uniforms of the last frame kept, a rebuild of the
// shader layers when one is due, the camera, the frame's instances, tools and uniforms, and the
// cleared G-buffer with shader-layer group 0 and then the scene's instances drawn into it.
void setUpFrame(GLView& view, FrameToolMarks& marks)
{
    startSDFInstanceFrame();
    drainGLErrors();
    Rendering& rendering = Rendering::instance();
    rendering.previousFrameUniforms = rendering.frameUniforms;
    if (ShaderManager::instance().ShaderLayersDirty)
        runShaderLayerCompilePass(view);
    view.setupCamera(false);
    Scene& scene = Scene::instance();
    scene.recollectTools();
    const bool keepToolboxLists = view.interacting && ActStruct::instance().current == ActionInsertPaint;
    scene.rebuildInstances(!keepToolboxLists, anyButtonReleased());
    hoveredTool = menuOpen ? gObjectMenuTarget : view.currentPick.tool;
    markActionTools(view, marks);
    scene.sceneInstances.runCallbacks();
    glViewport(0, 0, view.Width, view.Height);
    fillFrameUniforms(view);
    fillMouseBlock(view);
    view.opaquePasses = 0;
    view.transparentPasses = 0;
    view.opaqueContent.assign(view.opaqueContent.size(), false);
    view.transparentContent.assign(view.transparentContent.size(), false);
    view.clearLayers();
    renderOpaqueShaderLayers(view, rendering.frameUniforms, Rendering::PRE_SCENE);
    view.combineDepthNormal(scene.sceneInstances, true, 0);
    view.hintsActive = 0;
}

// Once renderFileFrames more frames are rendered, the frame's image goes to savePath.
void saveRequestedImage(GLView& view, Texture2D* image)
{
    if (!view.renderToFilePending)
        return;
    if (view.saveCountdown > 0) {
        --view.saveCountdown;
        return;
    }
    view.renderToFilePending = 0;
    const QString path = QString::fromStdString(view.savePath);
    if (!image->save(path, RENDER_FILE_QUALITY))
        Communicate::instance().log("Cannot save the rendered image to " + path, Communicate::Error);
}

// The state cache and bindings put back for the frame loop; the information lines; the tool under
// the pointer forgets its temporary state unless an interaction still uses it; the wheel when the
// pointer changed inside the view; a pending render to file.
Texture2D* endFrameRender(GLView& view, Texture2D* image, bool inputChanged)
{
    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_DEPTH_TEST);
    state.disable(GL_STENCIL_TEST);
    if (view.showInfo)
        view.buildInfoText();
    if (!view.interacting && ActStruct::instance().current != ActionDrawPickAxis && view.currentPick.tool)
        view.currentPick.tool->resetElementTemporary();
    useProgram(0);
    FBO::unbind(0);
    view.redraw = 0;
    if (inputChanged && view.isMouseInside())
        view.applyWheel();
    saveRequestedImage(view, image);
    drainGLErrors();
    return image;
}

} // namespace

Texture2D* renderFrame(GLView& view)
{
    {
        // The marks hold for the scene's layer passes; the input step starts without them.
        FrameToolMarks marks;
        setUpFrame(view, marks);
    }
    renderGrabbableHints(view);
    const bool inputChanged = view.applyFrameInput();
    if (view.resetRequested) {
        // The frame's interaction ends with the request; the frame is rendered again in its place.
        view.resetRequested = 0;
        view.resetInteraction();
        return renderFrame(view);
    }
    renderScenePasses(view);
    Texture2D* image = renderPostEffects(view);
    return endFrameRender(view, renderInteractionHints(view, image), inputChanged);
}

Texture2D* renderAnimatedFrame(GLView* view, double dt)
{
    Animation::instance().advance(dt, view->camera);
    return renderFrame(*view);
}

} // namespace tav
