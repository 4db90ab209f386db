// The frame's stage before the input step: what the pointer can grab that is not scene geometry
// (the transform handles of the object being transformed, the hovered object's control points, the
// pivots of all objects) drawn with ids into the hint targets, and HintsOverlayLayer composed from
// the scene's depth and ids with those hints written over them, for the frame's picks.

#include "OpenGL/View/GLViewFrame.h"

#include "Assert.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/View/HintTargets.h"
#include "OpenGL/View/SDFPrimitiveOverlay.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"
#include "Scene/Tools/Tools.h"

#include <array>
#include <string>

namespace tav {

namespace {

// The texture list of a hint target.
constexpr size_t GRAB_HINT_COLOUR_TARGET = 1, GRAB_HINT_ID_TARGET = 2;

// One handle unit is this many render-target pixels at any zoom; pivot markers are this many
// pixels in radius.
constexpr double HANDLE_UNIT_PIXELS = 10.0;
constexpr double PIVOT_MARKER_PIXELS = 6.0;

// The handles' alpha: the grabbed one, the others while a drag runs (more visible while
// navigating), and all of them otherwise.
constexpr uint8_t GRABBED_HANDLE_ALPHA = 0xFF, DRAG_HANDLE_ALPHA = 0x33, IDLE_HANDLE_ALPHA = 0xAA;

enum class HandleShape { Arrow, Cube, Arc };

// Quarter turns: an arrow along z turned onto x or y; squares and rings turned across x or y.
const dmat3 ARROW_TO_X{{0, 0, -1, 0, 1, 0, 1, 0, 0}};
const dmat3 ARROW_TO_Y{{1, 0, 0, 0, 0, -1, 0, 1, 0}};
const dmat3 ACROSS_X{{0, 0, 1, 0, 1, 0, -1, 0, 0}};
const dmat3 ACROSS_Y{{1, 0, 0, 0, 0, 1, 0, -1, 0}};

struct HandleSpec {
    HandleShape shape;
    mat34 placement; // before the handle frame
    uint32_t rgb;    // 0x00BBGGRR
};

mat34 handleScaled(const dvec3& scale, const dvec3& at = dvec3()) { return toMat34(diagonalMatrix3d(scale), at); }
mat34 handleTurned(mat34 placement, const dmat3& turn) { return transformTimesMatrix3(placement, turn); }

const mat34 HANDLE_SQUARE = handleScaled(dvec3(3.2, 3.2, 0.32), dvec3(1.8, 1.8, 0.0));
const mat34 HANDLE_RING = handleScaled(dvec3(25.0));

// Handles 1 to 16 in drawing order.
const std::array<HandleSpec, 16> HANDLES = {{
    {HandleShape::Arrow, toMat34(ARROW_TO_X), 0x5336FF},
    {HandleShape::Arrow, toMat34(ARROW_TO_Y), 0x00DB8A},
    {HandleShape::Arrow, mat34(), 0xFF8F2C},
    {HandleShape::Cube, handleTurned(HANDLE_SQUARE, ACROSS_Y), 0x47399A},
    {HandleShape::Cube, handleTurned(HANDLE_SQUARE, ACROSS_X), 0x228A62},
    {HandleShape::Cube, HANDLE_SQUARE, 0x9A6434},
    {HandleShape::Arc, handleTurned(HANDLE_RING, ACROSS_Y), 0x47399A},
    {HandleShape::Arc, handleTurned(HANDLE_RING, ACROSS_X), 0x228A62},
    {HandleShape::Arc, HANDLE_RING, 0x9A6434},
    {HandleShape::Cube, handleScaled(dvec3(2.0), dvec3(13.4)), 0xAAAAAA},
    {HandleShape::Cube, handleScaled(dvec3(0.25, 2.5, 2.5), dvec3(16, 0, 0)), 0x47399A},
    {HandleShape::Cube, handleScaled(dvec3(2.5, 0.25, 2.5), dvec3(0, 16, 0)), 0x228A62},
    {HandleShape::Cube, handleScaled(dvec3(2.5, 2.5, 0.25), dvec3(0, 0, 16)), 0x9A6434},
    {HandleShape::Cube, handleScaled(dvec3(3.0, 1.5, 1.5), dvec3(19, 0, 0)), 0x5336FF},
    {HandleShape::Cube, handleScaled(dvec3(1.5, 3.0, 1.5), dvec3(0, 19, 0)), 0x00DB8A},
    {HandleShape::Cube, handleScaled(dvec3(1.5, 1.5, 3.0), dvec3(0, 0, 19)), 0xFF8F2C},
}};

Element* handleElement(HandleShape shape)
{
    switch (shape) {
    case HandleShape::Arrow: return MeshArrow::instance().mesh.object;
    case HandleShape::Arc: return MeshArc::instance().mesh.object;
    default: return SimpleCube::instance().mesh.object;
    }
}

uint8_t handleAlpha(const GLView& view, int32_t handle)
{
    if ((view.currentPick.handle == handle && view.interacting) || view.transformPick.handle == handle)
        return GRABBED_HANDLE_ALPHA;
    if (view.interacting)
        return ActStruct::instance().current == ActionNavigate ? IDLE_HANDLE_ALPHA : DRAG_HANDLE_ALPHA;
    return IDLE_HANDLE_ALPHA;
}

// The pivot of the transformed object, its axes scaled so that one unit is HANDLE_UNIT_PIXELS
// render-target pixels.
mat34 handleFrame(const Tool& tool, double pixelSize)
{
    mat34 frame = tool.pivotWorldMatrix();
    const double scale = matrixUniformScale(frame.linear());
    if (scale > 0.0)
        frame.setLinear(scaledMatrix(frame.linear(), pixelSize * HANDLE_UNIT_PIXELS / scale));
    return frame;
}

void drawHandles(const GLView& view, const Tool& tool, InstanceIds ids, double pixelSize)
{
    TAV_ASSERT(ShaderManager::instance().ShaderMeshHandle->enable());
    const mat34 frame = handleFrame(tool, pixelSize);
    for (size_t i = 0; i < HANDLES.size(); ++i) {
        const HandleSpec& handle = HANDLES[i];
        const int32_t number = int32_t(i) + 1;
        const ColourBytes colour = {uint8_t(handle.rgb), uint8_t(handle.rgb >> 8), uint8_t(handle.rgb >> 16),
                                    handleAlpha(view, number)};
        ids[3] = number;
        handleElement(handle.shape)->drawElementColored(composeTransforms(handle.placement, frame), colour, ids, 0);
    }
}

// The transform family is acting on the hovered tool, or was selected and the view navigates.
bool showsHandles(const GLView& view)
{
    const ActStruct& actions = ActStruct::instance();
    return Rendering::instance().ShowHandles && view.currentPick.tool
        && (ActStruct::isAction108Family(actions.current)
            || (ActStruct::isAction108Family(actions.selected) && actions.current == ActionNavigate));
}

// The SDF primitive under the mouse and its placement: the instanced copy the frame before placed
// there first (a tool about to be placed on the hovered one), else the hovered tool when it is an
// SDF tool. None for other tools.
const SDFTool* hoveredSDFShape(mat34& world)
{
    if (const SDFInstance& copy = previousFirstSDFInstance; copy.tool) {
        world = copy.matrix;
        return copy.tool;
    }
    if (hoveredTool->type() != Tool::TypeSDFTool)
        return nullptr;
    world = composeTransforms(hoveredTool->transform, hoveredTool->pivotWorldMatrix());
    return static_cast<const SDFTool*>(hoveredTool);
}

// The hovered tool's grabbable hints and the pivots into HintsLayer, through HintsOverlayLayer.
void drawGrabbableHints(GLView& view)
{
    const Rendering& rendering = Rendering::instance();
    view.setupCamera(true);
    const double pixelSize = double(length(view.brushScaleVector(false))) * double(view.resolutionScale);
    view.hintsActive = 1;
    prepareHintTarget(*view.HintsLayer);
    InstanceIds ids = view.currentPick.objectItemsElement;
    const bool grabbable = hoveredTool && (!view.interacting || view.currentPick.handle != 0);
    mat34 shapeWorld;
    if (grabbable && rendering.ShowSDFShape)
        if (const SDFTool* shape = hoveredSDFShape(shapeWorld)) {
            prepareHintTarget(*view.HintsOverlayLayer);
            drawSDFPrimitive(shape->primitive, shapeWorld, view.currentPick.objectItemsElement);
            useProgram(0);
            compositeHintsOverlay(view);
        }
    if (grabbable) {
        ids[0] |= HANDLE_ID;
        if (hoveredTool->hasControlPoints(0)) {
            prepareHintTarget(*view.HintsOverlayLayer);
            const mat34 placed = composeTransforms(hoveredTool->transform, hoveredTool->pivotWorldMatrix());
            hoveredTool->drawControlPoints(placed, ControlPointDraw{ids, pixelSize});
            useProgram(0);
            compositeHintsOverlay(view);
        }
    }
    if (rendering.ShowPivots) {
        prepareHintTarget(*view.HintsOverlayLayer);
        renderInstancesFlatColor(Scene::instance().sceneInstances, toMat34(viewMatrices.inverseCameraRotation),
                                 pixelSize * PIVOT_MARKER_PIXELS);
        compositeHintsOverlay(view);
    }
    if (grabbable && showsHandles(view)) {
        prepareHintTarget(*view.HintsOverlayLayer);
        drawHandles(view, *view.currentPick.tool, ids, pixelSize);
        compositeHintsOverlay(view);
    }
}

// HintsOverlayLayer := the scene's depth and ids, with this frame's hints written over them.
void composeHintsOverlay(GLView& view)
{
    FBO* HintsOverlayLayer = view.HintsOverlayLayer.object;
    TAV_ASSERT(HintsOverlayLayer->enableDraw());
    GLLayer* fbo = view.usesAlternateVisual() ? view.Transparent->Layers.object : view.Layers.object;
    TAV_ASSERT(fbo->enableRead());
    const int w = view.Width, h = view.Height;
    glReadBuffer(GL_NONE);
    glDrawBuffer(GL_NONE);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glReadBuffer(GLenum(fbo->ObjectItemsElement->attachment));
    glDrawBuffer(GLenum(HintsOverlayLayer->texture[GRAB_HINT_ID_TARGET]->attachment));
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    FBO::unbind(1);
    // Hints of an earlier frame stay out of the picks.
    if (view.hintsActive) {
        const GLenum buffers[2] = {GLenum(HintsOverlayLayer->texture[GRAB_HINT_COLOUR_TARGET]->attachment),
                                   GLenum(HintsOverlayLayer->texture[GRAB_HINT_ID_TARGET]->attachment)};
        glDrawBuffers(2, buffers);
        copyHintPixels(*view.HintsLayer);
    }
    useProgram(0);
    FBO::unbind(2);
    OpenGLManager::instance().disable(GL_DEPTH_TEST);
    view.setupCamera(false);
}

} // namespace

void renderGrabbableHints(GLView& view)
{
    // An accumulating frame keeps the overlay of the last composed one, which still holds. Brush
    // actions compose none, so picks must not read the one left behind. A pose turns the bone of
    // the part under the pointer by the drag; its gizmo, drawn there, has no handle to drag.
    if (view.accumulate)
        return;
    const int32_t action = ActStruct::instance().current;
    view.hintsPickable = action > LAST_ELEMENT_ACTION && action != ActionPose;
    if (action <= LAST_ELEMENT_ACTION)
        return;
    if (hoveredTool || Rendering::instance().ShowPivots)
        drawGrabbableHints(view);
    composeHintsOverlay(view);
}

} // namespace tav
