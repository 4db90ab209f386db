// The frame's scene passes: from the filled G-buffer to the view's current image with the
// transparent objects mixed in.
//
// Contents: the focus smoothing; the preview instances, shader-layer group 1 and the shadow cube
// map; the object marks; the edge, occlusion and scattering passes; renderScenePasses.

#include "OpenGL/View/GLViewFrame.h"

#include "Assert.h"
#include "Math/Matrix4.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "OpenGL/Visuals/ShaderLayerRuns.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Sound.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <algorithm>
#include <array>
#include <deque>
#include <utility>

namespace tav {

namespace {

// The focus depth moves by at most this share of its distance to the target per frame.
constexpr double MAX_FOCUS_SHARE = 0.5;
// The selection colour of the transformed object while it is marked: cyan at half opacity.
constexpr uint32_t TRANSFORMED_SELECTION_COLOUR = 0x80FFFF00;

void smoothFocus(GLView& view)
{
    if (view.focusTarget <= 0.0f)
        return;
    Rendering& rendering = Rendering::instance();
    const double share = std::min(MAX_FOCUS_SHARE, double(view.focusRate) * rendering.TimeStep);
    view.focusDepth = float(double(view.focusDepth) + (double(view.focusTarget) - double(view.focusDepth)) * share);
    rendering.MouseDepth = view.focusDepth;
}

// A Draw stroke of more than one point shows the object it builds among the preview instances.
void collectDrawPreview(GLView& view)
{
    if (ActStruct::instance().selected != ActionDraw || view.gesture.totalStrokePicks() <= 1)
        return;
    Scene::instance().collectPickedToolInstances(drawTool, mat34(), view.symmetryTransforms, view.selectionLevel(false),
                                                 view.computeToolOptionFlag());
    view.instancesDirty = 1;
}

// The lists the shadow cube map is drawn from, kept from frame to frame so that no frame
// allocates them.
std::deque<InstanceLists*>& shadowCasterLists()
{
    static std::deque<InstanceLists*> lists;
    return lists;
}

// The preview instances, when the frame changed them, drawn into the layers; shader-layer group 1
// over the layers; the light's shadow cube map of the scene and the previews.
void drawPreviewsAndShadowCubeMap(GLView& view)
{
    Scene& scene = Scene::instance();
    const Rendering& rendering = Rendering::instance();
    if (view.instancesDirty)
        scene.toolboxInstances.runCallbacks();
    glViewport(0, 0, view.Width, view.Height);
    std::deque<InstanceLists*>& casters = shadowCasterLists();
    casters.clear();
    casters.push_back(&scene.sceneInstances);
    if (view.instancesDirty) {
        scene.toolboxInstances.rebuild(rendering.ShowCurves, rendering.ShowTransparent, rendering.ShowPhysics, nullptr);
        view.combineDepthNormal(scene.toolboxInstances, false, 0);
        casters.push_back(&scene.toolboxInstances);
    }
    tracePass("ShaderLayers1");
    renderOpaqueShaderLayers(view, rendering.frameUniforms, Rendering::POST_SCENE);
    view.renderShadowCubeMap(casters, true);
}

// The transformed object outlined in the transform colour; its sound plays when it is another
// tool than the one last played.
void markTransformedObject(GLView& view, IdMasks& masks)
{
    Tool* tool = view.transformPick.tool;
    if (tool && tool != view.soundTool) {
        view.soundTool = tool;
        if (!menuOpen)
            SoundManager::instance().playObjectSound(tool->sound);
    }
    Rendering& rendering = Rendering::instance();
    const vec4 userColour = rendering.SelectionColor;
    rendering.SelectionColor = unpackColor(TRANSFORMED_SELECTION_COLOUR);
    GLView::highlightedIdMasks(view.transformPick.objectItemsElement, view.transformPick.componentPatchFace, masks);
    view.renderSelection(masks);
    rendering.SelectionColor = userColour;
}

// While the view is idle, or a context menu is open, the hovered and the transformed object are
// outlined; otherwise, and while frames accumulate, the contours are drawn.
void markObjects(GLView& view)
{
    const bool picked = view.currentPick.hit || view.transformPick.hit;
    if (view.accumulate || !(menuOpen || (!view.focusLost && view.isIdle() && picked))) {
        view.soundTool = nullptr;
        view.renderContours();
        return;
    }
    // One set of masks for both outlines, as the mask function leaves some of them to its caller.
    IdMasks masks;
    if (view.currentPick.hit || menuOpen) {
        // The pick of an open menu names its tool and nothing under the pointer.
        const ViewPick& pick = view.currentPick;
        GLView::selectedIdMasks(menuOpen ? std::array<int32_t, 4>{} : pick.objectItemsElement,
                                menuOpen ? std::array<int32_t, 3>{} : pick.componentPatchFace, masks);
        view.renderSelection(masks);
    }
    if (view.transformPick.hit)
        markTransformedObject(view, masks);
}

// Edges, ambient occlusion and subsurface scattering, each on the transparent composite (when it
// has content) and then on the view. A wireframe image has no surfaces for them.
void renderScreenSpacePasses(GLView& view)
{
    const Rendering& rendering = Rendering::instance();
    using CompositePass = void (GLComposit::*)();
    const std::array<std::pair<bool, CompositePass>, 3> passes = {{
        {rendering.EdgeDetect && !rendering.Wireframe, &GLComposit::renderEdges},
        {rendering.ScreenSpaceAmbientOcclusion && !rendering.Wireframe, &GLComposit::renderSSAO},
        {rendering.ScreenSpaceSubsurfaceScattering && !rendering.Wireframe, &GLComposit::renderSSSS},
    }};
    if (std::none_of(passes.begin(), passes.end(), [](const auto& pass) { return pass.first; }))
        return;
    OpenGLManager::instance().disable(GL_STENCIL_TEST);
    const bool transparentContent = view.transparentContent[0] || view.transparentContent[1];
    for (const auto& [enabled, pass] : passes) {
        if (!enabled)
            continue;
        if (transparentContent)
            (view.Transparent.object->*pass)();
        (view.*pass)();
    }
}

} // namespace

void renderScenePasses(GLView& view)
{
    OpenGLManager& state = OpenGLManager::instance();
    const Rendering& rendering = Rendering::instance();
    smoothFocus(view);
    collectDrawPreview(view);
    drawPreviewsAndShadowCubeMap(view);
    if (rendering.RenderFast)
        view.renderNormals(toDoubleMatrix4(rendering.frameUniforms.iScreenToView));
    TAV_ASSERT(view.enableDraw());
    view.renderComposit();
    markObjects(view);

    TAV_ASSERT(view.enableDraw());
    state.disable(GL_DEPTH_TEST);
    tracePass("ShaderLayers2");
    renderFinalShaderLayers(view, rendering.frameUniforms, Rendering::POST_COMPOSIT);
    view.renderShadowPass(view, rendering.frameUniforms.iScreenToWorld, rendering.frameUniforms.iScreenToWorldRotation);
    view.renderGlow();
    view.renderContextElements(Scene::instance().sceneInstances, 0);
    TAV_ASSERT(view.enableDraw());

    renderScreenSpacePasses(view);
    view.renderTransparency();
    TAV_ASSERT(view.enableDraw());
    state.disable(GL_DEPTH_TEST);
}

} // namespace tav
