// Picking under the mouse: what the view's G-buffer holds at the pointer (ids, depth, normal), with
// the snap to thin curves and the hint overlay's handles, and how far the pointer moved a picked
// point in the drag modes. A pick reads single pixels and never intersects geometry on the CPU.
//
// Contents: the common steps of every pick (pick); the object pick and its pixel reads; the free
// drag with the transform handles; the axis-plane, normal-plane and rotation drags.

#include "OpenGL/View/GLView.h"

#include "Assert.h"
#include "KeyboardState.h"
#include "Math/DirectionFrames.h"
#include "Math/Rotation.h"
#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Input/PaintSettings.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Base/Element.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <cmath>
#include <iterator>

namespace tav {

namespace {

// Holding it during a tool action's interaction snaps the point to the pivot of the object under
// the mouse.
constexpr int32_t PIVOT_SNAP_KEY = 'P';
// GLView::interacting while a drag between two clicked points runs.
constexpr uint8_t TWO_POINT_DRAG = 3;
// |z| of a camera-space axis above this: it points too nearly along the view to drag across.
constexpr double AXIS_ALONG_VIEW = 0.95;
// A plane whose normal has a smaller camera-space z (or a ray meeting it at a smaller cosine) is
// seen edge-on: the pointer gives no point on it.
constexpr double EDGE_ON = 1e-10;
// A rotation turns one radian per this many pixels of pointer movement across its axis.
constexpr double ROTATION_PICK_PIXELS_PER_RADIAN = 200.0;
// The code the ring handles set; it has no display name of its own.
constexpr int32_t RING_HANDLE_ACTION = 111;
// The hint overlay's id target: after its depth-stencil and its colour target.
constexpr size_t HINT_ID_TARGET = 2;

// What grabbing transform handle k (1 to 16) makes of a drag: the axis it stands for (taken as
// the pick's normal), the action it sets, the pick it continues as and how.
enum class HandleDragEnd {
    PickAgain,        // a nested pick of that kind
    FreeDrag,         // the free drag goes on
    MirrorPlate,      // done: the mirror plane through the origin across the axis
    ScaleAlongNormal, // the offset is the unit normal, then a nested pick
};
constexpr int NO_AXIS = -1;
struct HandleDrag {
    int axis;
    int32_t action;
    int32_t kind;
    HandleDragEnd end;
};
constexpr int32_t FIRST_HANDLE = 1;
const HandleDrag HANDLE_DRAGS[] = {
    // 1-3: arrows slide along their axis.
    {0, ActionObjectMove, PickRotation, HandleDragEnd::PickAgain},
    {1, ActionObjectMove, PickRotation, HandleDragEnd::PickAgain},
    {2, ActionObjectMove, PickRotation, HandleDragEnd::PickAgain},
    // 4-6: squares move in the plane across their axis.
    {0, ActionObjectMove, PickNormalPlane, HandleDragEnd::PickAgain},
    {1, ActionObjectMove, PickNormalPlane, HandleDragEnd::PickAgain},
    {2, ActionObjectMove, PickNormalPlane, HandleDragEnd::PickAgain},
    // 7-9: rings drag in the plane across their axis.
    {0, RING_HANDLE_ACTION, PickNormalPlane, HandleDragEnd::PickAgain},
    {1, RING_HANDLE_ACTION, PickNormalPlane, HandleDragEnd::PickAgain},
    {2, RING_HANDLE_ACTION, PickNormalPlane, HandleDragEnd::PickAgain},
    // 10: the cube scales by the free drag.
    {NO_AXIS, ActionObjectScale, PickFreeDrag, HandleDragEnd::FreeDrag},
    // 11-13: plates mirror across their axis.
    {0, ActionObjectMirror, PickRotation, HandleDragEnd::MirrorPlate},
    {1, ActionObjectMirror, PickRotation, HandleDragEnd::MirrorPlate},
    {2, ActionObjectMirror, PickRotation, HandleDragEnd::MirrorPlate},
    // 14-16: cubes scale along one axis.
    {NO_AXIS, ActionScaleX, PickRotation, HandleDragEnd::ScaleAlongNormal},
    {NO_AXIS, ActionScaleY, PickRotation, HandleDragEnd::ScaleAlongNormal},
    {NO_AXIS, ActionScaleZ, PickRotation, HandleDragEnd::ScaleAlongNormal},
};
constexpr int32_t LAST_HANDLE = FIRST_HANDLE + int32_t(std::size(HANDLE_DRAGS)) - 1;

bool pixelInside(const FBO& fbo, const ivec2& p) { return p.x >= 0 && p.y >= 0 && p.x < fbo.Width && p.y < fbo.Height; }

// One texel of a colour target of the framebuffer bound for reading, four values of `format` and
// `type`; zeros for a pixel outside it.
template <class T>
std::array<T, 4> readPickTexel(const FBO& fbo, const Texture2D& target, const ivec2& p, GLenum format, GLenum type)
{
    std::array<T, 4> texel = {};
    if (!pixelInside(fbo, p))
        return texel;
    glReadBuffer(GLenum(target.attachment));
    glReadPixels(p.x, p.y, 1, 1, format, type, texel.data());
    return texel;
}

std::array<int32_t, 4> readPickIds(const FBO& fbo, const Texture2D& target, const ivec2& p)
{
    return readPickTexel<int32_t>(fbo, target, p, GL_RGBA_INTEGER, GL_INT);
}

// The window depth of the framebuffer bound for reading; 1 (the far plane) outside it.
float readPickDepth(const FBO& fbo, const ivec2& p)
{
    float depth = 1.0f;
    if (pixelInside(fbo, p))
        glReadPixels(p.x, p.y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

// A G-buffer normal as picking takes it: a zero or not finite one (nothing sensible was drawn)
// faces the camera.
dvec3 usableViewNormal(const std::array<float, 4>& stored)
{
    const dvec3 n(stored[0], stored[1], stored[2]);
    const bool finite = std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z);
    return finite && n != dvec3() ? n : dvec3(0, 0, 1);
}

// Tubes, solid tubes and surfaces of revolution number their faces as face << 16 | sub-face.
bool hasSplitFaces(const Tool* tool)
{
    const Element* element = tool ? tool->element() : nullptr;
    if (!element)
        return false;
    const int kind = element->Type();
    return kind == ElementKindRevoluton || kind == ElementKindTube || kind == ElementKindSolidTube;
}

// The tools and transforms of the instance an id names (flag bits ignored); with store it becomes
// the scene's picked instance.
void resolvePickedInstance(ViewPick& record, int32_t id, bool store)
{
    Scene::instance().pickInstance(id & REAL_ID, record.grandparentTool, record.parentTool, record.tool,
                                   record.grandparentTransform, record.parentTransform, record.instanceTransform,
                                   store);
}

// The pivot of the picked object in world space.
dvec3 pickedPivot(const ViewPick& record)
{
    return transformPoint(record.instanceTransform, record.tool->pivot.translation());
}

// Sculpt and paint actions never act on rigid bodies or SDF objects: their pick is blocked.
void blockUnsculptableTarget(ViewPick& record, int32_t action)
{
    const Tool* tool = record.tool;
    if (action <= LAST_ELEMENT_ACTION && tool && (tool->isRigidBody() || tool->isSDFTool())) {
        record.reset();
        record.kind = PickBlocked;
    }
}

double roundToGridStep(double d, double step) { return step > 0.0 ? std::round(d / step) * step : d; }

// d rebuilt from whole grid steps along the unit directions u and v of the plane it lies in.
dvec3 snapInPlane(const dvec3& d, const dvec3& u, const dvec3& v, double step)
{
    if (!(step > 0.0))
        return d;
    const double uv = dot(u, v), du = dot(d, u), dv = dot(d, v);
    const double det = 1.0 - uv * uv;
    const double alongU = (du - uv * dv) / det, alongV = (dv - uv * du) / det;
    return (u * std::round(alongU / step) + v * std::round(alongV / step)) * step;
}

// The frame of a drag: its first axis the offset (or, without a second direction, its middle).
dmat3 dragFrame(dvec3 offset, dvec3 second) { return frameFromTwoAxesAlt(offset, second, false, false); }

void setManipulationRows(mat34& frame, const dvec3& x, const dvec3& y, const dvec3& z, const dvec3& at)
{
    frame.setAxis(0, x);
    frame.setAxis(1, y);
    frame.setAxis(2, z);
    frame.setTranslation(at);
}

} // namespace

// The reads of an object pick: the pixel's ids (flag bits kept), whether the hint overlay held a
// handle, control point or pivot there, and which G-buffer was read at which pixel.
struct GLView::PickSample {
    std::array<int32_t, 4> ids = {};
    bool handleHit = false;
    GLLayer* layer = nullptr;
    ivec2 pixel;

    bool hit() const { return ids[0] != 0; }
};

// ---- the common steps ---------------------------------------------------------------------------

ViewPick& GLView::pick(ViewPick& result, int32_t kind, const ViewPick* previous, bool nested)
{
    ViewPick record = previous ? *previous : ViewPick();
    const bool headset = VR_STRUCT::instance().active;
    if (!previous)
        pickTargetsByPosition = headset;
    record.screenX = mouseX;
    record.screenY = mouseY;
    if (record.kind == PickBlocked)
        return result = record;
    record.radius = pickRadius();
    if (!nested && record.handle != 0)
        kind = PickFreeDrag;
    const float elevation = pickElevation();
    record.pixelVector = dvec3(brushScaleVector(true));
    record.material = paintMaterial;
    record.paintChannels = paintChannels;
    if (headset) {
        // No controller pose reaches the view: the record only says that it is one.
        record.kind = PickController;
        record.hit = false;
        return result = record;
    }
    if (!followPivotSnapKey(kind))
        return result = record;
    switch (kind) {
    case PickFreeDrag: pickFreeDrag(record, previous); break;
    case PickObject: pickObject(record, previous, elevation); break;
    case PickAxisPlane: pickAxisPlaneDrag(record, previous); break;
    case PickNormalPlane: pickNormalPlaneDrag(record); break;
    case PickRotation: pickRotationDrag(record); break;
    default: break;
    }
    return result = record;
}

float GLView::pickRadius() const
{
    const int32_t action = ActStruct::instance().current;
    const bool drawnItem = (creationMode >= CreationSnake && creationMode <= CreationSnakeZipperDraw)
        || (creationMode >= CreationArray && creationMode <= CreationEnderDraw);
    const bool plainSize = radiusFixed != PenAway || action == ActionInsert || action == ActionInsertPaint
        || (action == ActionPlaceCenter && anchorTool) || (action == ActionDraw && (drawnItem || radiusSwitch < 2));
    return plainSize ? brushSize : brushSize * radiusFactor;
}

float GLView::pickElevation() const
{
    const int32_t action = ActStruct::instance().current;
    if (pickLevel() != WorldFrame || !ActStruct::isToolAction(action))
        return 0.0f;
    return brushPropertiesForAction(action)->elevation;
}

bool GLView::followPivotSnapKey(int32_t& kind)
{
    if (!ActStruct::isToolAction(ActStruct::instance().current) || !interacting) {
        pivotSnapState = 0;
        return true;
    }
    if (keyboardState.guiTextInput)
        return true;
    const KeyPair& key = keyboardState.keys[size_t(PIVOT_SNAP_KEY)];
    if (!key.current || keyboardState.held(KeyShift)) {
        pivotSnapState = 0;
        return true;
    }
    if (!key.previous)
        pivotSnapState = 1;
    if (pivotSnapState == 1)
        kind = PickObject;
    return pivotSnapState != 2;
}

// ---- the object pick ----------------------------------------------------------------------------

void GLView::pickObject(ViewPick& record, const ViewPick* previous, float elevation)
{
    const int32_t action = ActStruct::instance().current;
    const PickSample sample = samplePickTargets(record, !previous, action);
    readPickSurface(record, sample);
    focusTarget = record.depth;
    record.hit = sample.hit();
    if (!sample.hit()) {
        if (sample.layer != PickLayer.object)
            takeMiss(record, !previous, action);
    } else if (!previous) {
        takeFreshHit(record, sample, elevation, action);
        blockUnsculptableTarget(record, action);
    } else if (takeContinuedHit(record, sample, elevation)) {
        blockUnsculptableTarget(record, action);
    }
    FBO::unbind(1);
}

GLView::PickSample GLView::samplePickTargets(ViewPick& record, bool fresh, int32_t action)
{
    PickSample sample;
    sample.pixel = ivec2(mouseX, mouseY);
    bool overlayHit = false;
    if (hintsPickable) {
        TAV_ASSERT(HintsOverlayLayer->enableRead());
        sample.ids = readPickIds(*HintsOverlayLayer, *HintsOverlayLayer->texture[HINT_ID_TARGET], sample.pixel);
        // The overlay holds the displayed scene's ids under its hints: only a flagged pixel is a
        // handle, control point or pivot; elsewhere the scene's layers say what lies there.
        overlayHit = sample.hit();
        sample.handleHit = (sample.ids[0] & (HANDLE_ID | PIVOT_ID)) != 0;
    }
    sample.layer = pickSource(fresh, action, overlayHit);
    const bool pickLayerRead = sample.layer == PickLayer.object;
    if (!pickLayerRead && sample.handleHit)
        return sample;
    readLayerIds(sample, record);
    // What the transparent objects' layers miss may lie in the opaque ones.
    if (!pickLayerRead && !sample.hit() && sample.layer != Layers.object) {
        sample.layer = Layers.object;
        readLayerIds(sample, record);
    }
    return sample;
}

// A continued sculpt or paint pick reads the pick layer, which keeps the surface as the stroke
// found it while the stroke changes the geometry.
GLLayer* GLView::pickSource(bool fresh, int32_t action, bool overlayHit) const
{
    if (!fresh && action <= LAST_ELEMENT_ACTION && !copyPickLayer)
        return PickLayer.object;
    const bool alternate = usesAlternateVisual() && (!hintsPickable || overlayHit);
    return alternate ? Transparent->Layers.object : Layers.object;
}

void GLView::readLayerIds(PickSample& sample, ViewPick& record)
{
    GLLayer& layer = *sample.layer;
    sample.pixel = ivec2(mouseX, mouseY);
    const bool curvesShown = Scene::instance().curveObjects || Rendering::instance().ShowOBB;
    if (curvesShown && (&layer == PickLayer.object || &layer == Layers.object)) {
        sample.pixel = snapToCurve(*SelectionWindow, *layer.Normal, mouseX, mouseY);
        if (snapToCurves) {
            record.screenX = sample.pixel.x;
            record.screenY = sample.pixel.y;
        }
    }
    TAV_ASSERT(layer.enableRead());
    sample.ids = readPickIds(layer, *layer.ObjectItemsElement, sample.pixel);
}

void GLView::readPickSurface(ViewPick& record, const PickSample& sample) const
{
    if (sample.handleHit) {
        TAV_ASSERT(HintsOverlayLayer->enableRead());
        record.depth = readPickDepth(*HintsOverlayLayer, ivec2(mouseX, mouseY));
        return;
    }
    if (!sample.hit())
        return;
    GLLayer& layer = *sample.layer;
    TAV_ASSERT(layer.enableRead());
    record.depth = readPickDepth(layer, sample.pixel);
    const auto stored = readPickTexel<float>(layer, *layer.Normal, sample.pixel, GL_RGBA, GL_FLOAT);
    record.normal = rotateByViewMatrix(usableViewNormal(stored));
}

void GLView::takeFreshHit(ViewPick& record, const PickSample& sample, float elevation, int32_t action)
{
    record.kind = PickObject;
    if (sample.ids[0] & HANDLE_ID)
        record.handle = sample.ids[3];
    record.objectItemsElement = sample.ids;
    record.objectItemsElement[0] &= REAL_ID;
    if (!sample.handleHit) {
        const auto component = readPickIds(*sample.layer, *sample.layer->ComponentPatchFaces, sample.pixel);
        record.componentPatchFace = {component[0], component[1], component[2]};
    }
    record.pixelVector = dvec3(pixelWorldVector(record.depth, true));
    resolvePickedInstance(record, record.objectItemsElement[0], true);
    if (hasSplitFaces(record.tool)) {
        int32_t& face = record.componentPatchFace[2];
        record.subFace = face & 0xFFFF;
        face >>= 16;
    }
    if (pivotSnapState == 1 && record.tool) {
        record.position = pickedPivot(record);
        pivotSnapState = 2;
    } else {
        record.position = elevatedSurfacePoint(record, elevation);
    }
    record.viewDirection = rotateByViewMatrix(dvec3(0, 0, 1));
    dvec3 cameraX = rotateByViewMatrix(dvec3(1, 0, 0)), normal = record.normal;
    manipulationFrame = toMat34(frameFromTwoAxes(cameraX, normal, false, false), record.position);
    if (sample.layer != PickLayer.object && action <= LAST_ELEMENT_ACTION && copyPickLayer) {
        copyPickLayer = 0;
        PickLayer->copyFrom(sample.layer, true);
        FBO::unbind(2);
    }
}

bool GLView::takeContinuedHit(ViewPick& record, const PickSample& sample, float elevation)
{
    if (sample.ids[0] & HANDLE_ID) {
        ViewPick dragged;
        pick(dragged, PickFreeDrag, &record, true);
        record = dragged;
        return false;
    }
    // The ids stay those the interaction started on; the tools are those under the mouse.
    const dvec3 from = record.position;
    resolvePickedInstance(record, sample.ids[0], false);
    record.position =
        pivotSnapState != 0 && record.tool ? pickedPivot(record) : elevatedSurfacePoint(record, elevation);
    record.offset = record.position - from;
    return true;
}

void GLView::takeMiss(ViewPick& record, bool fresh, int32_t action)
{
    if (fresh) {
        record.kind = PickBackground;
        record.depth = referenceDepth();
        const bool revolutionProfile = creationMode == CreationRevolutionDraw && action == ActionDraw;
        record.normal = rotateByViewMatrix(revolutionProfile ? dvec3(0, -1, 0) : dvec3(0, 0, 1));
        record.position = unproject(record.screenX, record.screenY, record.depth);
        const dvec3 cameraX = rotateByViewMatrix(dvec3(1, 0, 0));
        setManipulationRows(manipulationFrame, cameraX, cross(record.normal, cameraX), record.normal, record.position);
        Scene::instance().setPickedInstance(0);
        return;
    }
    TAV_ASSERT(!record.handle);
    const dvec3 from = record.position;
    record.position = unproject(record.screenX, record.screenY, record.depth);
    record.normal = rotateByViewMatrix(dvec3(0, 0, 1));
    record.offset = record.position - from;
}

dvec3 GLView::elevatedSurfacePoint(const ViewPick& record, float elevation) const
{
    const double lift = length(record.pixelVector) * double(elevation) * double(brushSize);
    return unproject(record.screenX, record.screenY, record.depth) + record.normal * lift;
}

// ---- the free drag and the transform handles ------------------------------------------------------

void GLView::pickFreeDrag(ViewPick& record, const ViewPick* previous)
{
    TAV_ASSERT(previous);
    if (startHandleDrag(record))
        return;
    const dvec3 from = record.position;
    const dvec3 p = project(from);
    double x = mouseX, y = mouseY;
    if (snapToGrid) {
        x = p.x + roundToGridStep(x - p.x, double(gridStep));
        y = p.y + roundToGridStep(y - p.y, double(gridStep));
    }
    record.position = unprojectViewDepth(x, y, p.z);
    record.offset = record.position - from;
    record.frame = dragFrame(record.offset, dvec3());
    record.kind = PickFreeDrag;
}

bool GLView::startHandleDrag(ViewPick& record)
{
    // Codes outside the drawn handles drag freely.
    if (record.handle < FIRST_HANDLE || record.handle > LAST_HANDLE)
        return false;
    const HandleDrag& drag = HANDLE_DRAGS[record.handle - FIRST_HANDLE];
    if (drag.axis != NO_AXIS) {
        // The handles stand in the picked object's pivot frame: the axis is the one drawn.
        dvec3 axis;
        axis[drag.axis] = 1.0;
        if (record.tool) {
            const dvec3 drawn = transformDirection(record.tool->pivotWorldMatrix(), axis);
            if (length(drawn) > 0.0)
                axis = normalizedVec3d(drawn);
        }
        record.normal = axis;
    }
    ActStruct::instance().current = drag.action;
    switch (drag.end) {
    case HandleDragEnd::FreeDrag: return false;
    case HandleDragEnd::MirrorPlate:
        record.kind = drag.kind;
        record.position = dvec3();
        record.offset = record.normal;
        return true;
    case HandleDragEnd::ScaleAlongNormal: record.offset = normalizedVec3d(record.normal); break;
    case HandleDragEnd::PickAgain: break;
    }
    ViewPick dragged;
    pick(dragged, drag.kind, &record, true);
    record = dragged;
    return true;
}

// ---- the plane and rotation drags ----------------------------------------------------------------

void GLView::pickAxisPlaneDrag(ViewPick& record, const ViewPick* previous)
{
    const dvec3 axis = normalizedVec3d(axisPlaneAxis(record));
    const dvec3 a = toViewDirection(axis);
    if (std::fabs(a.z) > AXIS_ALONG_VIEW) {
        pick(record, PickFreeDrag, previous, false);
        return;
    }
    const dvec3 from = record.position;
    dvec3 across;
    if (dragAxis == dvec3()) {
        // The plane holds the axis and its perpendicular on the screen, kept for the whole drag.
        across = normalizedVec3d(dvec3(-a.y, a.x, 0));
        dragAxis = rotateByViewMatrix(across);
        setManipulationRows(manipulationFrame, dragAxis, cross(axis, dragAxis), axis, from);
    } else {
        across = toViewDirection(dragAxis);
    }
    dvec3 to;
    if (cameraMode == 1) {
        const dvec3 origin = transformPoint(viewMatrices.worldToCamera, from);
        const dvec3 normal = normalizedVec3d(transformDirection(viewMatrices.worldToCamera, cross(axis, dragAxis)));
        dvec3 hit;
        if (!intersectMouseRay(origin, normal, hit))
            return;
        if (snapToGrid)
            hit = origin + snapInPlane(hit - origin, a, across, double(gridStep));
        to = transformPoint(viewMatrices.cameraToWorld, hit);
    } else {
        // Orthographic pixels and view depths are camera-space units: the plane is a's and across's.
        const dvec3 n = normalizedVec3d(cross(a, across));
        if (std::fabs(n.z) < EDGE_ON)
            return;
        const dvec3 p = project(from);
        dvec3 target(mouseX, mouseY, p.z + ((p.x - mouseX) * n.x + (p.y - mouseY) * n.y) / n.z);
        if (snapToGrid)
            target = p + snapInPlane(target - p, a, across, double(gridStep));
        to = unprojectViewDepth(target.x, target.y, target.z);
    }
    record.position = to;
    record.offset = to - from;
    record.frame = dragFrame(record.offset, perpendicularVec3d(record.offset));
    record.kind = PickAxisPlane;
}

// A drag between two clicked points runs along the line through them; any other along the normal.
dvec3 GLView::axisPlaneAxis(const ViewPick& record) const
{
    if (interacting == TWO_POINT_DRAG && gesture.hasNoStrokes() && gesture.picks.size() >= 2)
        return gesture.picks[1].position - gesture.picks[0].position;
    return record.normal;
}

void GLView::pickNormalPlaneDrag(ViewPick& record)
{
    const dvec3 from = record.position;
    dvec3 to = from;
    if (cameraMode == 1) {
        const dvec3 origin = transformPoint(viewMatrices.worldToCamera, from);
        const dvec3 normal = normalizedVec3d(transformDirection(viewMatrices.worldToCamera, record.normal));
        dvec3 hit;
        if (intersectMouseRay(origin, normal, hit))
            to = transformPoint(viewMatrices.cameraToWorld, hit);
    } else {
        const dvec3 n = toViewDirection(record.normal);
        if (std::fabs(n.z) >= EDGE_ON) {
            const dvec3 p = project(from);
            to = unprojectViewDepth(mouseX, mouseY, p.z + ((p.x - mouseX) * n.x + (p.y - mouseY) * n.y) / n.z);
        }
    }
    record.position = to;
    record.offset = to - from;
    record.frame = dragFrame(record.offset, record.normal);
    record.kind = PickNormalPlane;
}

void GLView::pickRotationDrag(ViewPick& record)
{
    const dvec3 from = record.position;
    const dvec3 p = project(from);
    const dvec3 axis =
        cameraMode == 1 ? normalizedVec3d(project(from + record.normal) - p) : toViewDirection(record.normal);
    const double onScreen = std::hypot(axis.x, axis.y);
    if (std::fabs(axis.z) > AXIS_ALONG_VIEW || onScreen == 0.0)
        return;
    const dvec2 u(axis.x / onScreen, axis.y / onScreen);
    const dvec2 m(mouseX - p.x, mouseY - p.y);
    const double along = dot(m, u);
    // Beyond a pixel along the axis the point slides with the pointer.
    if (std::fabs(along) > 1.0) {
        const dvec3 moved = p + axis * (along / onScreen);
        record.position = unprojectViewDepth(moved.x, moved.y, moved.z);
        record.offset = record.position - from;
    }
    const double angle = (u.x * m.y - u.y * m.x) / ROTATION_PICK_PIXELS_PER_RADIAN;
    record.frame =
        dmat3Multiply(rotationFromAngles(angle, 0, 0), dragFrame(record.offset, perpendicularVec3d(record.offset)));
    record.kind = PickRotation;
}

bool GLView::intersectMouseRay(const dvec3& planePoint, const dvec3& planeNormal, dvec3& hit) const
{
    // The camera sits at the origin and the image plane at z = focalLength, one unit a pixel.
    const dvec3 ray(mouseX - Width / 2.0, mouseY - Height / 2.0, double(focalLength));
    const double denominator = dot(planeNormal, ray);
    if (std::fabs(denominator) < EDGE_ON)
        return false;
    const double t = dot(planeNormal, planePoint) / denominator;
    if (!(t > 0.0))
        return false;
    hit = ray * t;
    return true;
}

} // namespace tav
