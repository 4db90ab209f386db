// The frame's interaction hints and their mix into the image by depth.
//
// Contents: the hint pass (the hint layer made ready once, before the first hint, and the depth
// mix at the end); the blocks of hints in the order they draw: the sculpt curve overlay, the drawn
// stroke, the inverse-kinematics chain, the placement circle, the symmetry points, the two-end
// placement and the rubber band, the pivot axes, the curve overlay, and the sculpt and paint
// hints; renderInteractionHints, which runs them.

#include "OpenGL/View/GLViewFrame.h"

#include "Assert.h"
#include "Math/DirectionFrames.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/AtlasText.h"
#include "OpenGL/Passes/Fonts.h"
#include "OpenGL/Passes/ImageFilters.h"
#include "OpenGL/Passes/OverlayDrawing.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tav {

namespace {

// Packed colours, 0xAABBGGRR. The hint colour of every action but the smoothing brushes, and
// theirs.
constexpr uint32_t PLAIN_HINT_COLOUR = 0xFFFFDD33;
constexpr uint32_t SMOOTH_HINT_COLOUR = 0xFFFF4411;
constexpr uint32_t HINT_GREEN = 0xFF00FF00;
constexpr uint32_t CONSTRAINT_BLUE = 0xFF00BAEF;
constexpr uint32_t PIVOT_POINT_WHITE = 0xFFFFFFFF;
constexpr uint32_t AXIS_COLOURS[3] = {0xFF4444FF, 0xFF44FF44, 0xFFFF4444};
constexpr uint32_t LETTER_COLOUR = 0x80FFFFFF;
// The drawn stroke's points by control type 0, 1 and 2; type 3 (free) is not drawn.
constexpr uint32_t CONTROL_POINT_COLOURS[3] = {0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000};

constexpr float HINT_POINT_SIZE = 7.0f;
constexpr int CIRCLE_SEGMENTS = 48;
constexpr int FALLOFF_DOTS = 96;
// A pick of this kind draws no hints at all.
constexpr int32_t PICK_KIND_WITHOUT_HINTS = 9;
// The hints behind a surface show at this fraction of their alpha.
constexpr float HIDDEN_HINT_SHARE = 0.2f;
// Pivot axes are this many pixels long, their letters this many further out.
constexpr float PIVOT_AXIS_PIXELS = 150.0f;
constexpr float LETTER_OFFSET_PIXELS = 10.0f;
// The letters are drawn at half the atlas cell.
constexpr float LETTER_SCALE = 2.0f;
// The side tick of the clipping cut lines, in pixels.
constexpr double CUT_TICK_PIXELS = 20.0;

ColourBytes hintBytes(uint32_t packed)
{
    return {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)};
}

bool isOneOf(int32_t code, std::initializer_list<int32_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool isCodeBetween(int32_t code, int32_t first, int32_t last) { return code >= first && code <= last; }

// Kinds 0, 9 and 10 place nothing: no pick, a pick without hints, a blocked pick.
bool isPlacingPick(const ViewPick& pick)
{
    return pick.kind != PickNone && pick.kind != PICK_KIND_WITHOUT_HINTS && pick.kind != PickBlocked;
}

// A button held in the previous and in this frame.
bool anyButtonHeld()
{
    for (int b = 0; b < 3; ++b)
        if (pointerState.buttons[size_t(2 * b)] && pointerState.buttons[size_t(2 * b + 1)])
            return true;
    return false;
}

// The codes whose pressed stroke shows the picked tool's curve overlay.
bool showsCurveOverlayWhileSculpting(int32_t code)
{
    const ActStruct& act = ActStruct::instance();
    return isOneOf(code, {16, 17, 18, 19, 24, 25, 26, 27, 28, 29, 31, 35, 36}) || act.isActionColumn0(code)
        || act.isActionColumn2(code);
}

// The object actions whose hovered instance shows its pivot axes.
bool showsPivotAxes(int32_t code)
{
    return isOneOf(code, {108, 109, 110, 128, 148}) || isCodeBetween(code, 112, 123) || isCodeBetween(code, 140, 146)
        || isCodeBetween(code, 151, 159);
}

// The sculpt codes whose hints end with the component points.
bool hasNoBrushOutline(int32_t code)
{
    return isCodeBetween(code, 0, 2) || isCodeBetween(code, 4, 6) || isOneOf(code, {8, 9, 42, 45, 69, 70})
        || isCodeBetween(code, 11, 13) || code == 15 || isCodeBetween(code, 48, 50) || isCodeBetween(code, 52, 55)
        || isCodeBetween(code, 57, 61);
}

// The stage's state: the action, the hint colour, the screen transform and pixel length, and
// whether the hint layer was made ready.
class HintPass {
public:
    explicit HintPass(GLView& view)
        : view(view), action(ActStruct::instance().current),
          colour(hintBytes(action == ActionSmooth || action == ActionSmoothMaterial ? SMOOTH_HINT_COLOUR
                                                                                    : PLAIN_HINT_COLOUR)),
          hintImage(view.HintsLayer->texture[1]), screen(toFloatMatrix4(viewMatrices.viewProjection)),
          pixelLength(length(view.brushScaleVector(true)))
    {
    }

    // The hint layer made ready for the first hint: depth cleared, the frame's image as its colour.
    void begin()
    {
        if (begun)
            return;
        FBO* HintsLayer = view.HintsLayer.object;
        TAV_ASSERT(HintsLayer->enableDraw());
        glDrawBuffer(GL_NONE);
        glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
        selectDrawBuffer(hintImage.object);
        TAV_ASSERT(view.enableRead());
        glReadBuffer(GLenum(view.currentImage()->attachment));
        glBlitFramebuffer(0, 0, view.Width, view.Height, 0, 0, view.Width, view.Height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        FBO::unbind(1);
        OpenGLManager& state = OpenGLManager::instance();
        state.enable(GL_DEPTH_TEST);
        state.disable(GL_STENCIL_TEST);
        begun = true;
    }

    // The frame's image: with hints, the image mixed with them by depth in the layers' colour
    // target; without, the image as it was.
    Texture2D* finish(Texture2D* image)
    {
        if (!begun)
            return image;
        tracePass("InteractionHints");
        OpenGLManager::instance().disable(GL_DEPTH_TEST);
        GLLayer* Layers = view.Layers.object;
        TAV_ASSERT(Layers->enableDraw());
        mixDepthPass(image, view.depthTexture().object, hintImage.object, view.HintsLayer->depthTexture().object,
                     HIDDEN_HINT_SHARE, Layers->ColorAlpha);
        return Layers->ColorAlpha;
    }

    void point(const dvec3& at, uint32_t packed) const
    {
        drawPoint(screen, vec3(at), hintBytes(packed), HINT_POINT_SIZE);
    }
    void point(const dvec3& at) const { drawPoint(screen, vec3(at), colour, HINT_POINT_SIZE); }
    void segment(const dvec3& from, const dvec3& to, uint32_t packed) const
    {
        drawSegment(vec3(from), vec3(to), screen, hintBytes(packed));
    }
    void segment(const dvec3& from, const dvec3& to) const { drawSegment(vec3(from), vec3(to), screen, colour); }
    // A circle of `radius` about `centre` in the plane normal to `normal`, in the hint colour.
    void circle(double radius, const dvec3& normal, const dvec3& centre, int segments, bool dots) const
    {
        drawCircle(float(radius), vec3(normal), vec3(centre), screen, colour, segments, dots);
    }
    // The screen transform after `T`.
    Matrix4f through(const mat34& T) const { return multiplyAffineMat4(toMat34f(T), screen); }

    GLView& view;
    const int32_t action;
    const ColourBytes colour;
    // Held for the stage: the hint layer's colour target.
    const Shared<Texture2D> hintImage;
    const Matrix4f screen;
    // The world length of a pixel at the reference depth.
    const double pixelLength;
    bool begun = false;
};

// While a stroke is pressed with a code that follows curves: the picked tool's curve overlay and
// nothing else. False when the code does not ask for it.
bool sculptCurveOverlay(HintPass& hints)
{
    GLView& view = hints.view;
    const int32_t action = hints.action;
    if (action > LAST_ELEMENT_ACTION || !view.interacting || !showsCurveOverlayWhileSculpting(action))
        return false;
    Tool* tool = view.currentPick.tool;
    if (!menuOpen && view.isMouseInside() && action != ActionNavigate && tool && tool->hasCurveOverlay()) {
        hints.begin();
        tool->drawCurveOverlay(view.currentPick.instanceTransform, hintBytes(HINT_GREEN));
    }
    return true;
}

// The first pick of a draw gesture: its own first pick, else the first of its first stroke.
const ViewPick* firstGesturePick(const Assemblor& gesture)
{
    if (!gesture.picks.empty())
        return &gesture.picks.front();
    for (const AStroke& stroke : gesture.strokes)
        if (!stroke.picks.empty())
            return &stroke.picks.front();
    return nullptr;
}

// The Draw action's clicked pair, its path and its control points.
void drawnStroke(HintPass& hints)
{
    GLView& view = hints.view;
    // The selected code's range asked for directly: the idle and navigation codes, which may be
    // selected, have no action group.
    if (hints.action != ActionDraw || !isObjectAction(ActStruct::instance().selected) || !view.interacting)
        return;
    const Assemblor& gesture = view.gesture;
    if (!gesture.picks.empty()) {
        hints.begin();
        const size_t n = gesture.picks.size();
        const dvec3 a = gesture.picks[0].position, b = gesture.picks[1 % n].position;
        hints.point(a, CONSTRAINT_BLUE);
        hints.point(b, CONSTRAINT_BLUE);
        hints.segment(a, b, CONSTRAINT_BLUE);
    }
    const ViewPick* first = firstGesturePick(gesture);
    if (gesture.hasNoStrokes() || !isStrokePreviewCreationMode(creationMode) || !first)
        return;
    hints.begin();
    const mat34 T = composeTransforms(view.primaryTransform, mat34Inverse(first->strokeTransform()));
    const std::vector<vec3>& path = view.pathPoints;
    if (creationMode != CreationCurve && gesture.totalStrokePicks() > 1 && !path.empty()) {
        const bool closed = view.closedContour || isCodeBetween(creationMode, 13, 21);
        const Matrix4f M = hints.through(composeTransforms(view.strokeFrame, T));
        const size_t n = path.size(), segments = closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i)
            drawSegment(path[i], path[(i + 1) % n], M, hintBytes(HINT_GREEN));
    }
    std::vector<PathPoint> points;
    mat34 frame;
    const mat34 U = composeTransforms(gesture.collectPathPoints(frame, points, view.primaryTransform), T);
    for (const PathPoint& p : points)
        if (p.tag >= 0 && p.tag <= 2)
            hints.point(transformPoint(U, dvec3(p.position)), CONTROL_POINT_COLOURS[p.tag]);
}

// The Base action's chain: the pivots of the chain's tools, then the second pick.
void inverseKinematicsChain(HintPass& hints)
{
    GLView& view = hints.view;
    if (hints.action != ActionBase || view.chainTools.empty())
        return;
    hints.begin();
    std::vector<dvec3> points;
    for (size_t i = 0; i < view.chainTools.size() && i < view.chainTransforms.size(); ++i)
        points.push_back(transformPoint(view.chainTransforms[i], view.chainTools[i]->pivot.translation()));
    points.push_back(view.secondPick.position);
    for (size_t i = 0; i < points.size(); ++i) {
        hints.point(points[i], HINT_GREEN);
        if (i > 0)
            hints.segment(points[i - 1], points[i], HINT_GREEN);
    }
}

// The circle of the tool-box object about to be placed: the gizmo frame, or, once a second pick
// places it, that pick's position with the frame scaled by its pixel size and radius.
void placementCircle(HintPass& hints)
{
    GLView& view = hints.view;
    if (anyButtonReleased() || !isObjectAction(hints.action) || !ActStruct::instance().needsPickedObject()
        || anyButtonHeld())
        return;
    hints.begin();
    mat34 G = view.gizmoFrame;
    const ViewPick &first = view.currentPick, &second = view.secondPick;
    if (isPlacingPick(second)) {
        const double firstSize = length(first.pixelVector) * double(first.radius);
        // A first pick without size would scale the circle to infinity: it keeps the gizmo's.
        const double scale = firstSize > 0.0 ? length(second.pixelVector) * double(second.radius) / firstSize : 1.0;
        G.setLinear(scaledMatrix(view.gizmoFrame.linear(), scale));
        G.setTranslation(second.position);
    }
    drawCircleLines(hints.through(composeTransforms(diagonalTransform(0.5, dvec3()), G)), hints.colour, CIRCLE_SEGMENTS,
                    false);
}

// The positions of the symmetry copies while a tool action waits.
void symmetryPoints(HintPass& hints)
{
    GLView& view = hints.view;
    if (!ActStruct::isToolAction(hints.action) || hints.action == ActionMultiply
        || hints.action == ActionDistributeOnSurface || view.interacting)
        return;
    hints.begin();
    for (const mat34& T : view.rawSymmetryTransforms)
        hints.point(T.translation());
}

// A two-end placement: both picks, the segment between them and a brush circle about each.
void placeEnds(HintPass& hints)
{
    GLView& view = hints.view;
    if (!view.currentObject || hints.action != ActionPlaceEnds)
        return;
    hints.begin();
    const double radius = hints.pixelLength * double(brushSize);
    for (const ViewPick* pick : {&view.currentPick, &view.secondPick}) {
        hints.point(pick->position);
        hints.circle(radius, pick->normal, pick->position, CIRCLE_SEGMENTS, false);
    }
    hints.segment(view.currentPick.position, view.secondPick.position);
}

// The rectangle between the drag's first pixel and the mouse, whichever way it was dragged.
void rubberBand(HintPass& hints)
{
    GLView& view = hints.view;
    if (hints.action != ActionCaptureMesh && hints.action != ActionCaptureAlpha)
        return;
    hints.begin();
    if (view.rectangleWidth == 0 || view.rectangleHeight == 0)
        return;
    OpenGLManager::instance().disable(GL_DEPTH_TEST);
    const float width = float(view.Width), height = float(view.Height);
    const float x0 = 2.0f * float(std::min(view.rectangleStartX, view.mouseX)) - width;
    const float x1 = 2.0f * float(std::max(view.rectangleStartX, view.mouseX)) - width;
    const float y0 = 2.0f * float(std::min(view.rectangleStartY, view.mouseY)) - height;
    const float y1 = 2.0f * float(std::max(view.rectangleStartY, view.mouseY)) - height;
    const Matrix4f toClip = {1.0f / width, 0, 0, 0, 0, 1.0f / height, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const vec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    for (int i = 0; i < 4; ++i)
        drawSegment(corners[i], corners[(i + 1) % 4], toClip, hintBytes(HINT_GREEN));
}

// The instance frame of the pivot hints' tool: the preview's first instance, the view's own
// instance, or the scene's picked one.
mat34 pivotInstanceFrame(const GLView& view, bool preview)
{
    const Scene& scene = Scene::instance();
    if (preview)
        return scene.toolboxInstances.parentMatrix(0);
    if (!view.currentPick.hit)
        return mat34();
    if (view.ownInstanceTool)
        return view.ownInstance;
    const InstanceLists& main = scene.sceneInstances;
    return main.isIndex(scene.pickedInstance) ? main.parentMatrix(scene.pickedInstance) : mat34();
}

// The letters x, y and z just beyond the tips of the axes.
void axisLetters(const GLView& view, const dvec3 (&tips)[3], const dvec3 (&directions)[3], double pixelLength)
{
    TAV_ASSERT(ShaderManager::instance().ShaderDrawLetter->enable());
    Fonts& font = Fonts::instance();
    TAV_ASSERT(Fonts::instance().enable());
    static const char* const LETTERS[3] = {"x", "y", "z"};
    const vec2 viewport(float(view.Width), float(view.Height));
    for (int k = 0; k < 3; ++k) {
        const dvec3 pixel = view.project(tips[k] + directions[k] * (pixelLength * double(LETTER_OFFSET_PIXELS)));
        drawText(font, LETTERS[k], vec2(float(pixel.x), float(pixel.y)), viewport, LETTER_COLOUR, LETTER_SCALE);
    }
    font.disable();
}

// The pivot axes of the object being transformed, aligned or constrained, in the transform frame.
void pivotAxes(HintPass& hints)
{
    GLView& view = hints.view;
    const Scene& scene = Scene::instance();
    const bool preview = scene.toolboxInstances.size() > 0;
    if (!Rendering::instance().ShowPivots || !isObjectAction(hints.action) || !isPlacingPick(view.currentPick)
        || (!preview && scene.sceneInstances.size() == 0) || !showsPivotAxes(hints.action))
        return;
    Tool* tool = preview ? scene.toolboxInstances.instanceItem(0).tool : view.currentPick.tool;
    if (!tool)
        return;
    const mat34 F = pivotInstanceFrame(view, preview);
    hints.begin();
    const bool physics = tool->isPhysicsActive();
    const mat34 Q = physics ? composeTransforms(mat34Inverse(tool->transform), tool->displayMatrix(F))
                            : composeTransforms(tool->pivot, F);
    mat34 A;
    switch (view.transformFrame) {
    case ElementFrame: A = physics ? tool->displayMatrix(F) : composeTransforms(tool->localMatrix(), F); break;
    case ObjectFrame: A = Q; break;
    default: break; // world and screen: the world axes at the origin
    }
    const double L = hints.pixelLength * double(PIVOT_AXIS_PIXELS);
    const dmat3 R = A.linear();
    const dvec3 o = A.translation();
    const dvec3 constraints[2] = {transformVector(R, dvec3(tool->rotationConstraint)),
                                  transformVector(R, dvec3(tool->translationConstraint))};
    if (isZeroDirection(constraints[0]) && isZeroDirection(constraints[1])) {
        dvec3 tips[3], directions[3];
        for (int k = 0; k < 3; ++k) {
            directions[k] = normalizedVec3d(R.axis(k));
            tips[k] = o + directions[k] * L;
            hints.segment(o, tips[k], AXIS_COLOURS[k]);
        }
        axisLetters(view, tips, directions, hints.pixelLength);
    } else {
        for (const dvec3& axis : constraints)
            if (!isZeroDirection(axis))
                hints.segment(o, o + normalizedVec3d(axis) * L, CONSTRAINT_BLUE);
    }
    hints.point(o, PIVOT_POINT_WHITE);
}

void curveOverlay(HintPass& hints)
{
    const ViewPick& pick = hints.view.currentPick;
    if (!pick.tool || !pick.tool->hasCurveOverlay())
        return;
    hints.begin();
    pick.tool->drawCurveOverlay(pick.instanceTransform, hintBytes(HINT_GREEN));
}

// The cut plane's line through the first pick along the direction to the second, in clip space;
// the clipping cuts add a tick on one side.
void cutLine(HintPass& hints)
{
    GLView& view = hints.view;
    const dvec3 a3 = view.project(view.currentPick.position), b3 = view.project(view.secondPick.position);
    const dvec2 a(a3.x, a3.y), d = dvec2(b3.x, b3.y) - a;
    if (length(d) == 0.0)
        return; // the picks project onto one point: no direction
    const dvec2 size(view.Width, view.Height);
    const dvec2 n = dvec2(-d.y, d.x) / length(d);
    const dvec2 u = a / size;
    const dvec2 e = (d / size) / length(d / size);
    const Matrix4f identity = toFloatMatrix4(Matrix4());
    auto clip = [](const dvec2& p) { return vec3(float(2.0 * p.x - 1.0), float(2.0 * p.y - 1.0), 0.0f); };
    drawSegment(clip(u - e), clip(u + e), identity, hints.colour);
    if (hints.action == ActionClipPlane || hints.action == ActionSubPlane)
        drawSegment(clip((a - n * CUT_TICK_PIXELS) / size), clip(u), identity, hints.colour);
}

// The component points, and by code the segment of two-point strokes, the cut line or the brush
// circles: the dotted falloff circle and the solid brush circle in the surface plane.
void sculptHints(HintPass& hints)
{
    GLView& view = hints.view;
    const int32_t action = hints.action;
    if (action > LAST_ELEMENT_ACTION || !view.currentPick.tool)
        return;
    const std::vector<ViewPick>& picks = view.componentPicks;
    if (!view.interacting) {
        hints.begin();
        const bool firstOnly = isOneOf(action, {8, 9, 11, 12, 13, 15, 49});
        for (size_t i = 0; i < picks.size() && !(firstOnly && i > 0); ++i)
            hints.point(picks[i].position);
    }
    const bool samePlace = view.currentPick.sameTarget(view.secondPick);
    if (hasNoBrushOutline(action))
        return;
    if (isCodeBetween(action, 20, 23) || isOneOf(action, {41, 44, 47})) {
        if (samePlace)
            return;
        hints.begin();
        hints.point(view.currentPick.position);
        hints.point(view.secondPick.position);
        hints.segment(view.currentPick.position, view.secondPick.position);
    } else if (isCodeBetween(action, ActionCutPlane, ActionSubPlane)) {
        hints.begin();
        if (!samePlace)
            cutLine(hints);
    } else if (!view.interacting && !picks.empty()) {
        hints.begin();
        const double r = hints.pixelLength * double(brushSize) * 0.5;
        const double falloff = double(brushPropertiesForAction(action)->falloff);
        hints.circle(r * falloff, picks[0].normal, picks[0].position, FALLOFF_DOTS, true);
        hints.circle(r, picks[0].normal, picks[0].position, CIRCLE_SEGMENTS, false);
    }
}

} // namespace

Texture2D* renderInteractionHints(GLView& view, Texture2D* image)
{
    if (view.currentPick.kind == PICK_KIND_WITHOUT_HINTS || view.accumulate)
        return image;
    view.setupCamera(true);
    HintPass hints(view);
    if (sculptCurveOverlay(hints))
        return hints.finish(image);
    if (menuOpen)
        return image;
    drawnStroke(hints);
    if (view.isMouseInside() && hints.action != ActionNavigate) {
        inverseKinematicsChain(hints);
        placementCircle(hints);
        symmetryPoints(hints);
        if (view.interacting) {
            placeEnds(hints);
            rubberBand(hints);
        }
        pivotAxes(hints);
        curveOverlay(hints);
        sculptHints(hints);
    }
    return hints.finish(image);
}

} // namespace tav
