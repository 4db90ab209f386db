#pragma once

// tav::GLView: the program's one main 3D view, reached through `mainView`: its own render targets
// (the pick window and layer, the hint targets, the accumulation sum, the shadow cube and the
// effects target), its camera, its light, the projection settings that the scene file keeps in its
// view and render options, and the pointer, pick and interaction state that the frame render, the
// input step and the view actions share.
//
// Contents:
//  - construction with the render targets, teardown, resize and the per-frame state (GLView.cpp);
//  - the per-frame update and end of frame, the camera turns (GLViewUpdate.cpp);
//  - the frame render: its set-up and end (GLViewFrame.cpp, declared in GLViewFrame.h), the frame
//    uniforms and the pointer values of the render settings (GLViewFrameUniforms.cpp), the scene
//    passes (GLViewScenePasses.cpp) and the post effects (GLViewPostEffects.cpp);
//  - the camera set-up with its jitter and depth of field, the projection helpers and the brush
//    vectors (GLViewCamera.cpp);
//  - the small state queries and render operations asked many times per frame (GLViewQueries.cpp);
//  - picking under the mouse (GLViewPick.cpp) and the frame's hover pick (GLViewHover.cpp);
//  - the frame's input step: touch gestures and the pointer's dispatch (GLViewInput.cpp);
//  - the end of an interaction and the per-frame key step (GLViewInteraction.cpp);
//  - gaining and losing the keyboard focus (GLViewFocus.cpp);
//  - the gesture step, the delete of objects and picked components and the tool chain
//    (GLViewGestures.cpp), the transform drag (GLViewTransformDrag.cpp);
//  - the component pick (GLViewComponentPick.cpp);
//  - the brush size, force and elevation, the lock and the stroke options (GLViewBrush.cpp);
//  - a drawn stroke built into the draw tool and committed to the scene (GLViewDrawStroke.cpp);
//  - the on-screen information lines (GLViewInfo.cpp);
//  - the light's shadow cube map and the shadow pass (GLViewShadow.cpp).

#include "Math/Matrix3.h"
#include "Math/SymmetryTransforms.h"
#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/TextureCube.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Input/ViewPick.h"
#include "OpenGL/Passes/CurveSnap.h"
#include "OpenGL/Visuals/GLLayer.h"
#include "OpenGL/Visuals/GLVisual.h"
#include "OpenGL/Visuals/ViewCamera.h"
#include "Scene/Base/Material.h"
#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tav {

class Command;
class Tool;
struct MeshingGear;

// The brush size in screen pixels, one value for all actions, within 1e-4 .. 1e4.
extern float brushSize;
constexpr float MIN_BRUSH_SIZE = 1e-4f;
constexpr float MAX_BRUSH_SIZE = 1e4f;
// The camera's zoom stays within these scales. Above the largest a pixel is finer than the float
// positions the GPU draws with, and a run of wheel steps would carry the scale on to infinity.
constexpr double MIN_CAMERA_SCALE = 1e-5;
constexpr double MAX_CAMERA_SCALE = 1e4;
// The brush keeps its world size while the camera zooms.
extern bool brushSizeLocked;

// How the radii of a drawn stroke change along it (radiusProfile): evenly, growing from a tenth,
// shrinking to a tenth, or both.
enum RadiusProfile : int32_t { RadiusUniform = 0, RadiusFadeIn = 1, RadiusFadeOut = 2, RadiusFadeInOut = 3 };
extern int32_t radiusProfile;

// Where new objects go (GLView::insertionLevel).
enum InsertionLevel : int32_t { InsertIntoWorld = 0, InsertIntoScene = 1, InsertIntoParent = 2, InsertIntoChild = 3 };
// What a transform drag moves (GLView::transformMode): the object, the object along its tool's own
// axes, or its pivot while the object keeps its place.
enum TransformMode : int32_t { TransformObject = 0, TransformAlongAxes = 1, TransformPivot = 2 };
// The frame of transforms and pivot axes (GLView::transformFrame).
enum TransformFrame : int32_t { ElementFrame = 0, ObjectFrame = 1, WorldFrame = 2, ScreenFrame = 3 };
// Where the pen is (GLView::radiusFixed): out of range, near the tablet or lifted, touching it.
enum PenState : uint8_t { PenAway = 0, PenNear = 1, PenTouching = 2 };
// What GLView::deleteSelected removes: the object, the object keeping its children, or the picked
// components, patches or features of its element.
enum DeleteType : int32_t {
    DeleteWholeObject = 0,
    DeleteKeepingChildren = 1,
    EraseComponents = 2,
    ErasePatches = 3,
    EraseFeatures = 4,
};

// One on-screen information line: its colour as the GUI packs it (0xAABBGGRR) and its text.
struct InfoLine {
    uint32_t colour = 0;
    std::string text;
};

class GLView : public GLVisual {
public:
    // A view that only holds settings (the options record's stand-in without a viewport): it has
    // none of the view's own targets, its visual's are empty, it makes no GL object and is never
    // resized.
    GLView() : GLVisual(0, 0, false) {}
    // The main view, of the widget's size in pixels: it describes its render targets (made on the
    // GPU at their first bind), brings back the shader catalogue and the built-in textures a
    // previous view's teardown let go, starts the physics world and gives the scene an empty root.
    // Its destruction tears the scene down and, with the OpenGL context current, frees the
    // program-wide GPU objects: the shadow framebuffer, the unit cube, the shared primitive meshes,
    // the letter atlas's texture, the shader includes and layers, the shader catalogue, the texture
    // cache and the built-in textures, and the SDF uniform buffer; then it shuts the physics world
    // down. A later view starts afresh from all of them.
    GLView(int width, int height);
    ~GLView();
    // What an earlier view's teardown let go and a new view or drawing context needs: the shader
    // catalogue, the built-in textures and the shared meshes.
    static void restoreProgramResources();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    // Sizes the view to (width, height) × resolutionScale, truncated; false, touching nothing, when
    // that is its size already. A new size reaches the visual's targets and the view's own (FXfbo
    // at fxScale), sets the shader layers' viewport, and asks for a redraw and for the pointer to
    // start afresh.
    bool resize(int width, int height) override;
    // ---- per-frame entry (GLViewUpdate.cpp) ---------------------------------------------------
    // Advances the view for a frame: the time values, the physics step, the pointer's pixel and
    // whether input changed, the turntable, the scene animation, whether frames accumulate and,
    // unless a context menu is open, the stroke a brush change left pending.
    // False, changing nothing, while the previous frame has not been ended (endFrame): that frame
    // is rendered and ended before the next one starts.
    bool update(double totalTime, double dt);
    // Ends the frame update started: the ended interaction is let go, the change stamp and frame
    // counter advance, a sculpt stroke's release and Escape during a component drag take effect,
    // the one-frame key flags and the wheel are cleared, and the next update may run.
    void endFrame();
    // The frame's hover pick by the current action: the object under the pointer, the component
    // under the brush, or the running drag's next pick. True when the pick collected preview
    // instances, which the frame must then rebuild (GLViewHover.cpp).
    bool updateHover();
    // The object pick under the pointer (fresh, or continuing `previous`) into thirdPick, which
    // becomes currentPick for tool actions, when the pointer left the hovered instance or handle,
    // and at a press (`atPress`: the press acts where the pointer is, not where it entered the
    // object); secondPick copies currentPick. Then the frames: the component frame by the pick
    // level, the pivot frame by the selection level, the gizmo frame at the pick (gizmoSizeFactor pixel vectors
    // large), the symmetry copies, and during an insertion the preview instances. A Tool box gear
    // placed with Ctrl held meshes with Gear::meshingReference: the gizmo stands at the meshing
    // centre on the meshing axis, one radius large, the gear takes the tooth count and profile, the
    // placement base turns its teeth into the reference's gaps, and the message shows both tooth
    // counts. False, the frames left as they were, when the pick found nothing usable (kinds 0, 9
    // and 10).
    bool updatePickedObject(const ViewPick* previous, bool atPress = false);
    // The second point of a placement action, relative to the current pick: the gizmo frame
    // stretched between the two (the 91 family centred on the first point at twice the distance,
    // the 92 family and 88 at their midpoint), its symmetry copies and, while interacting, the
    // preview instances; the Draw action (95) prepares its draw tool. False, with secondPick of kind
    // 0, when nothing is to be placed this frame.
    bool updatePlacementPick();
    // The frame's pointer turned into view changes (GLViewInput.cpp): the hover pick, then touch
    // gestures and drags straight onto the camera, or the mouse and pen sample dispatched to the
    // gesture step, the view action and the transform drag. True when the pointer changed and was
    // dispatched.
    bool applyFrameInput();
    // Turns the camera by the angles a, b, c (radians) about x, y and z: the yaw-pitch camera adds b
    // to its yaw and a to its pitch; the free camera's orientation is followed by the three turns.
    void rotateCamera(double a, double b, double c);
    // Back to position (0, 0, 0) and scale 1, the orientation kept: with the scene's bounds
    // refreshed, the whole scene in view.
    void resetCameraPosition();
    // The orientation followed by R (the transform drag turns the camera with it).
    void applyCameraRotation(const dmat3& R);
    // Scales the camera by 1 + amount, within MIN_CAMERA_SCALE .. MAX_CAMERA_SCALE, and its position
    // by the change the scale really made, so that a clamped zoom leaves the position and no zoom
    // mirrors it.
    // zoomAbout keeps the point p (screen units: pixels over the smaller side, y up, origin at the
    // centre) where it is on the screen.
    void zoom(float amount);
    void zoomAbout(const vec2& p, float amount);
    // Hands the view's strokes to the picked tool again when a brush change asked for it.
    void applyPendingStroke();
    // The frame's wheel: with Ctrl the brush (its force while sculpting or painting, else its size),
    // with Alt a zoom about the pointer, else a zoom about the centre; Shift makes each notch a
    // tenth. Nothing during a touch sequence, while the GUI holds the wheel or button 1 is down.
    void applyWheel();
    // The view's pointer lies inside it, and neither focus nor pointer is elsewhere.
    bool isMouseInside() const;
    // Resets the pick kept for the running action; answers it.
    ViewPick& clearPick();
    // Ends a running interaction when the main window closes, as Escape cancels an object action.
    void finishPendingAction();
    // Ends the running interaction (GLViewInteraction.cpp): the kept pick of a tool action, the
    // gesture and its picks go, a draw tool's history group closes, a pending step is taken back
    // when the third button has just gone down, and the end is marked for consumeInteractionEnd.
    void resetInteraction();
    // Per frame: Escape cancels the running interaction (or leaves Pick), Ctrl+Z takes back a drawn
    // point, Tab and Ctrl set the type of the last control point, Enter commits a drawing; while
    // idle the held keys choose the selected action's variant (ActionVariants.h).
    void processKeyState();
    // At the end of the frame: an interaction ended this frame is let go.
    void consumeInteractionEnd();
    // The press step (GLViewGestures.cpp): on a frame in which a button went down over the view,
    // the interaction of the current action begins: navigation, a sculpt stroke of one Sculptor per
    // symmetry copy, a drawn stroke's next point, the grab or placement of the picked objects with
    // the command their drag fills, or an edit done at once. A press finding nothing to act on
    // makes the action navigation (84).
    void updateGesture();
    // The drag step (GLViewTransformDrag.cpp), on frames without a press or release: the frame's
    // pointer motion moves the camera, extends a drawn or sculpted stroke, or changes the picked
    // objects by the action from the previous point to the current one.
    void updateTransformDrag();
    // The drawn stroke turned into the draw tool's element by the creation mode: a curve, a tube's
    // or a revolution's axis, a snake's or array's path, a profile polygon, a fan, a hull or a solid
    // of hull segments; pathPoints then holds the path as built. Nothing before the stroke has two
    // points or without a draw tool. final: the stroke is done, and the element refits its
    // normalisation; otherwise it is drawn unnormalised at strokeFrame.
    void applyStrokeGeometry(bool final);
    // The stroke finished into the scene: copies of a non-empty draw tool at the stroke's symmetry
    // copies, under the picked instance at the insertion level, as one "Add Objects" step, the
    // palette tool taken out of their link ring. Then the interaction ends, at once or, with
    // deferReset, at the next frame render (GLViewDrawStroke.cpp).
    void commitDrawTool(bool deferReset);
    // The widget gained the keyboard: no key is held, the action is idle and the pointer counts
    // as elsewhere until the frame loop places it (GLViewFocus.cpp).
    void focusIn();
    // The widget lost the keyboard: the running view action is released, the pointer settles
    // with no button held, and the interaction ends unless a drawn stroke builds an object; no key
    // is held, the action is idle and the pointer does not count as inside (GLViewFocus.cpp).
    void focusOut();
    // ---- brush (GLViewBrush.cpp) --------------------------------------------------------------
    // The brush size in pixels, kept within MIN_BRUSH_SIZE .. MAX_BRUSH_SIZE. While the first
    // button is held, a running draw stroke's newest point takes it as its radius and the stroke is
    // rebuilt; otherwise the placed objects (or SplitBone's picked tool) scale by its ratio to the
    // size before. Asks for a redraw and tells the toolbar.
    void setBrushSize(float size);
    // The force of the current action's brush, kept within 0 .. 1; asks for a redraw and tells the
    // toolbar.
    void setBrushStrength(float strength);
    // The brush size times factor, or, during a stamp stroke, the force, whose stroke is then
    // applied again.
    void scaleBrush(float factor);
    // The elevation of the current action's brush, kept within -1 .. 1; a running draw stroke's
    // last point follows the hover pick to the new height.
    void setBrushElevation(float elevation);
    // Locks the brush size to its world size at the current zoom; a second lock keeps the first.
    void lockBrushSize();
    // Unlocks a locked brush size, locks an unlocked one.
    void toggleBrushSizeLock();
    // The closed-contour (A) and smooth-draw (B) options of drawn strokes; a change rebuilds a
    // running draw stroke. Both ask for a redraw.
    void setStrokeOptionA(bool closed);
    void setStrokeOptionB(bool smooth);
    // The mirror and rotation toggles about x, y and z and the rotational copies.
    void setSymmetry(const std::array<bool, 3>& mirror, const std::array<bool, 3>& rotation, int32_t count);
    // Rebuilds a running draw stroke (after its radius profile changed).
    void reapplyDrawStroke();
    // 0 orthographic, 1 the projection uses the field of view; a change asks for a redraw.
    void setViewMode(int32_t mode);

    // ---- camera (GLViewCamera.cpp) -----------------------------------------------------------
    // Turns the camera into viewMatrices and places the light for this frame. While accumulating,
    // unless noJitter asks for the plain matrices (picking, overlays), the projection is moved by a
    // random sub-pixel offset (jitterMode 1) or a depth-of-field lens sample (jitterMode 2), and the
    // light goes to a random point of its sphere. Allocates nothing but the random generator.
    void setupCamera(bool noJitter);
    // The world point at a pixel (origin at the bottom left) and a depth-buffer value 0..1.
    dvec3 unproject(double x, double y, double depth) const;
    // The same with a view-space depth between depthRangeStart and depthRangeEnd.
    dvec3 unprojectViewDepth(double x, double y, double z) const;
    // The inverse of unprojectViewDepth: the pixel and the view-space depth of a world point.
    dvec3 project(const dvec3& world) const;
    // Window depth 0..1 of the camera-space point (0, 0, focalLength) in perspective, of the
    // camera-space origin otherwise: the depth at which brush sizes are measured.
    float referenceDepth() const;
    // The view-space depths that window depths 0 and 1 map to: the far distance in orthographic
    // views, the near distance negated in perspective ones (0 for other modes); the far distance
    // negated.
    float depthRangeStart() const;
    float depthRangeEnd() const;
    // The smaller side of the view in pixels.
    float minViewportSide() const;
    // The world vector of one pixel to the right at the reference depth, or at a window depth;
    // with lockedAllowed, while the brush size is locked, the vector stored when it was locked.
    vec3 brushScaleVector(bool lockedAllowed) const;
    vec3 pixelWorldVector(float depth, bool lockedAllowed) const;

    // ---- information lines (GLViewInfo.cpp) --------------------------------------------------
    // Rebuilds infoLines: the block title alone while a task blocks the interface; else the frame
    // rate, the object counts, the mode and action, and the options that change what a click does.
    void buildInfoText();

    // ---- shadows (GLViewShadow.cpp) ----------------------------------------------------------
    // With shadows on: the depth of the lists seen from lightPosition into the six faces of
    // shadowCubeMap, the first list clearing them when clearFirst is set. The camera, the frame
    // uniforms, the render style and RenderFast are as they were afterwards.
    void renderShadowCubeMap(const std::deque<InstanceLists*>& lists, bool clearFirst);
    // With shadows on: the object pixels of the visual's current image darkened where the cube
    // map hides them from the light; then the light's sphere when showLightSource is set.
    void renderShadowPass(GLVisual& visual, const Matrix4f& screenToWorld,
                          const std::array<float, 9>& screenToWorldRotation);

    // ---- queries (GLViewQueries.cpp) ---------------------------------------------------------
    // No interaction runs.
    bool isIdle() const { return interacting == 0; }
    // What a pick selects: the parent level when forced, otherwise the insertion level with world
    // read as scene.
    int32_t selectionLevel(bool force) const;
    // The frame picks are made in: the transform frame, or world when inserting into the world.
    int32_t pickLevel() const;
    // Whether the current action works on the linked duplicates of the picked object: Alt held (no
    // menu open, no block), flipped for a rotation of a tool marked 0x8000. Frozen while an
    // interaction runs; the answer is cached in linkedOption.
    bool computeToolOptionFlag();
    // Picking and the frame read the layers of the transparent composite: when this frame drew
    // transparent content into its first pass, unless L is held without Shift while the in-view GUI
    // does not hold the keys.
    bool usesAlternateVisual() const;
    // The id masks of the hover (HIGHLIGHTED_ID) or selection (SELECTED_ID) pass for a pick's object and
    // component ids, by the current action group: assemble actions mark the whole object (or its
    // item, without group selection), sculpt actions the element and, by the selection level, its
    // patch or component. Other groups leave masks untouched.
    static void highlightIdMasks(int32_t tag, const std::array<int32_t, 4>& ids,
                                 const std::array<int32_t, 3>& component, IdMasks& masks);
    // highlightIdMasks with the id flag the frame's layer passes give the hovered tool (SELECTED_ID)
    // and the tool of the selection set, such as the transformed one (HIGHLIGHTED_ID).
    static void selectedIdMasks(const std::array<int32_t, 4>& ids, const std::array<int32_t, 3>& component,
                                IdMasks& masks);
    static void highlightedIdMasks(const std::array<int32_t, 4>& ids, const std::array<int32_t, 3>& component,
                                   IdMasks& masks);

    // ---- picking (GLViewPick.cpp) ------------------------------------------------------------
    // Fills result with what lies under the mouse and answers it. kind asks for an object pick
    // (PickObject) or for a drag of previous, the pick the interaction started from: PickFreeDrag
    // (which needs previous), PickAxisPlane, PickNormalPlane or PickRotation. previous is null for a
    // fresh pick; nested is set only by the calls pick makes to itself. A blocked previous pick comes
    // back unchanged but for its pixel, and a previous pick holding a handle drags by that handle.
    // Reads single pixels of the G-buffer, the hint overlay and the pick window, nothing more.
    ViewPick& pick(ViewPick& result, int32_t kind, const ViewPick* previous, bool nested = false);

private:
    struct PickSample;
    // The brush radius and the elevation of the surface point a pick carries.
    float pickRadius() const;
    float pickElevation() const;
    // Follows the pivot-snap key P during a tool action's interaction: its press asks for an
    // object pick (kind) that snaps to the pivot; false while the snapped point stays frozen.
    bool followPivotSnapKey(int32_t& kind);
    // The object pick: the ids, depth and normal under the mouse (from the hint overlay, the pick
    // layer or a G-buffer), then a fresh hit, a continued hit or a miss.
    void pickObject(ViewPick& record, const ViewPick* previous, float elevation);
    PickSample samplePickTargets(ViewPick& record, bool fresh, int32_t action);
    GLLayer* pickSource(bool fresh, int32_t action, bool overlayHit) const;
    void readLayerIds(PickSample& sample, ViewPick& record);
    void readPickSurface(ViewPick& record, const PickSample& sample) const;
    void takeFreshHit(ViewPick& record, const PickSample& sample, float elevation, int32_t action);
    // False when a handle pixel handed the pick on to a free drag, whose result the record holds.
    bool takeContinuedHit(ViewPick& record, const PickSample& sample, float elevation);
    void takeMiss(ViewPick& record, bool fresh, int32_t action);
    dvec3 elevatedSurfacePoint(const ViewPick& record, float elevation) const;
    // The drags; each measures from the position the record holds (a copy of the previous pick's).
    void pickFreeDrag(ViewPick& record, const ViewPick* previous);
    // True when the grabbed handle finished the pick; false leaves a free drag to do.
    bool startHandleDrag(ViewPick& record);
    void pickAxisPlaneDrag(ViewPick& record, const ViewPick* previous);
    dvec3 axisPlaneAxis(const ViewPick& record) const;
    void pickNormalPlaneDrag(ViewPick& record);
    void pickRotationDrag(ViewPick& record);
    // Where the perspective camera's ray through the mouse meets the plane (camera space); false
    // for a ray along the plane or a meeting behind the camera.
    bool intersectMouseRay(const dvec3& planePoint, const dvec3& planeNormal, dvec3& hit) const;

public:
    // ---- delete and component pick (GLViewGestures.cpp, GLViewComponentPick.cpp) ---------------
    // Resets the second pick, then deletes by type (DeleteType): the object through
    // deleteObjectWithHistory or deleteOrUngroup; any other type erases the picked components of
    // the tool's element: after a component pick, one Sculptor per component pick (the erase action
    // of the type, the pick's flags, the view's stroke setting, the pick's view direction, the pick
    // as a path point twice, ended) goes to the tool's stroke operation in one call, made even
    // without picks. False, changing nothing else, without a tool or, for an erase, without an
    // element.
    bool deleteSelected(Tool* tool, int32_t type);
    // The component pick of the sculpt and erase actions. Fresh (no interaction runs): the object
    // pick into currentPick, the pivot, component and gizmo frames at it, one componentPicks entry
    // per symmetry copy (its position, normal and mirror sign), secondPick a copy of currentPick.
    // During a stroke on an element: secondPick continues by the action's pick kind
    // (strokePickKind) and a usable one moves the gizmo and the copies.
    void pickComponent(bool fresh);
    // The pick kind of a stroke's next pick for an action code at a pick level.
    static int32_t strokePickKind(int32_t action, int32_t level);

    // ---- render targets ----------------------------------------------------------------------
    static constexpr int SHADOW_CUBE_SIZE = 1024;
    // Picking reads the ids of a pickWindowSize square about the pointer into it (RG32I).
    Shared<FBOTexture> SelectionWindow;
    int32_t pickHalfWindow = PICK_WINDOW_HALF;
    int32_t pickWindowSize = PICK_WINDOW_SIZE;
    // A G-buffer of the view's size with its own depth-stencil; picking copies the frame's into it.
    Shared<GLLayer> PickLayer;
    // The frame's interaction hints: depth-stencil, colour (RGBA8) and ids (RGBA32I).
    Shared<FBO> HintsLayer;
    // The same layout for handles, pivots and control points with their ids, which picking reads.
    Shared<FBO> HintsOverlayLayer;
    // The running sum of accumulated frames (RGBA32F).
    Shared<FBO> Accumulation;
    // GL framebuffer of the shadow pass, made by that pass; 0 until then.
    GLuint shadowFramebuffer = 0;
    // SHADOW_CUBE_SIZE depth faces, sampled with comparison.
    Shared<TextureCube> shadowCubeMap;
    // The screen-space reflection target: two RGBA32F images at fxScale of the view's size.
    Shared<FBO> FXfbo;
    float fxScale = 0.5f;

    // ---- camera, light and image settings ----------------------------------------------------
    ViewCamera camera;
    // Depth 0..1 read under the mouse by the last pick, <= 0 for none; the smoothed focus depth
    // moves toward it at focusRate per second.
    float focusTarget = -1.0f;
    float focusDepth = 0.5f;
    float focusRate = 2.0f;
    // The touch gesture waiting for the next input step: a pinch zoom factor (1 none), the centre
    // and pan in pixels, and a rotation in radians.
    float pinchScale = 1.0f;
    vec2 touchCentre;
    vec2 touchPan;
    float touchRotation = 0.0f;
    float shadowStrength = 0.5f;
    // The light position set by the user, in world space; it moves with the scene when the scene
    // is re-centred.
    dvec3 lightBasePosition;
    // Where the light is this frame: the base position, or while accumulating a random point of the
    // sphere of lightRadius about it.
    dvec3 lightPosition;
    float lightRadius = 0.03f;
    bool showLightSource = true;
    bool rotateLight = false;
    float lightRotateSpeed = 0.1f; // radians per second while rotateLight is set
    // What varies between accumulated frames: 0 nothing, 1 a sub-pixel offset of the projection,
    // 2 depth-of-field lens samples of size dofSize.
    int32_t jitterMode = 1;
    float dofSize = 0.5f;
    float fieldOfView = 75.0f; // degrees, used in camera mode 1
    // Distance of the image plane in pixels, from the field of view at each camera set-up; negative
    // while the far distance is positive (the camera looks down -z).
    float focalLength = 1.0f;
    // Frames ended so far; drives the noise and the lens samples.
    double frameCounter = 1.0;
    // Render-target pixels per widget pixel.
    float resolutionScale = 1.0f;

    // ---- frame state -------------------------------------------------------------------------
    // The scene's preview instance lists must be rebuilt this frame.
    uint8_t instancesDirty = 0;
    // The transformed tool whose sound was played last; forgotten on every frame that draws
    // contours instead of the object marks, so that its sound plays again when it is marked again.
    Tool* soundTool = nullptr;
    // 0, 1 or 2: where the pivot snaps while it is dragged.
    uint8_t pivotSnapState = 0;
    // The last frame was rendered and ended.
    uint8_t frameConsumed = 1;
    // Something changed this frame.
    uint8_t redraw = 1;
    // Frames are being accumulated.
    uint8_t accumulate = 0;
    uint8_t turntable = 0;
    // The next input step takes the current pointer position as the previous one.
    uint8_t resetPointer = 0;
    // The view was resized.
    uint8_t resized = 0;

    // ---- pointer, focus and interaction state ------------------------------------------------
    // Focus left the widget; the pointer does not count as inside the view.
    uint8_t focusLost = 0;
    // The pointer is not free in the view (over the GUI): no gestures start.
    uint8_t pointerElsewhere = 0;
    // A button press began in the view.
    uint8_t frameLoopMark = 0;
    // 0 no interaction, 1 started, 2 running; during a stroke its committed points plus one.
    uint8_t interacting = 0;
    uint8_t componentDrag = 0;  // a component drag runs
    uint8_t componentHover = 0; // cleared by the hover step before a component pick
    // How the insertion actions pick while interacting: 1 relative to the current pick, other
    // values an object pick.
    int32_t insertionDragMode = 1;
    // Where drawn points go: 1 the same depth, 2 the object, 3 the normal plane, 4 the tangent
    // plane, 5 the normal; also the hover pick's kind for actions without a pick of their own.
    int32_t drawProjection = 1;
    // Copy the G-buffer into PickLayer at the next fresh pick.
    uint8_t copyPickLayer = 1;
    // The hover pick of this frame and the pick kept for the running action.
    ViewPick currentPick;
    ViewPick secondPick;
    // What the hover update picked this frame, before it decides whether currentPick follows.
    ViewPick thirdPick;
    // The tool the running interaction works on.
    Tool* currentObject = nullptr;
    // While set, the tool whose instance the view places itself, and that instance's frame, which
    // the pivot hints draw in place of the scene's picked instance.
    Tool* ownInstanceTool = nullptr;
    mat34 ownInstance;
    // Keeps computeToolOptionFlag from acting on linked duplicates.
    uint8_t linkedOptionBlock = 0;
    uint8_t linkedOption = 0;
    uint8_t interactionEnded = 0;
    // A Ctrl variant of the object transforms (118 … 123) was chosen for the interaction.
    uint8_t ctrlVariantChosen = 0;
    // Space is held while the draw action is idle.
    uint8_t spaceHeld = 0;
    // The type Tab gives the last control point of a drawing in the control-point mode (0 … 2).
    int32_t controlPointType = 2;
    // Steps the running action applied that a cancel takes back.
    std::deque<Command*> pendingUndo;
    // The axis of the running drag; zero while unset, cleared by every hover update.
    dvec3 dragAxis;
    // The strokes handed to a tool's stroke operation. The view owns them: the last stroke's stay
    // (a brush change applies them again) until the next sculpt press or the view's end.
    std::deque<Sculptor*> strokeState;
    // The stroke setting each new Sculptor starts with.
    int32_t defaultStrokeSetting = 13;
    // The mouse gesture of the running interaction: its strokes of picks.
    Assemblor gesture;
    // Stroke options: a draw stroke is being recorded, is closed, is smoothed.
    uint8_t drawing = 0;
    uint8_t closedContour = 0;
    uint8_t smoothDraw = 1;
    // The tools the current action places or transforms.
    std::vector<Tool*> actionObjects;
    // Scratch lists of the view actions, emptied by every hover update.
    std::vector<Tool*> actionScratchTools;
    std::vector<mat34> actionScratchTransforms;
    // The brush size at the previous size change, the base for rescaling placed objects.
    float lastBrushSize = brushSize;
    // A brush-strength change waits to be applied to the picked tool's stroke again.
    uint8_t brushStrokePending = 0;
    // The path points of the current draw stroke.
    std::vector<vec3> pathPoints;
    // One pick per symmetry transform, made by the component pick.
    std::vector<ViewPick> componentPicks;
    int32_t insertionLevel = InsertIntoChild; // InsertionLevel
    // 3 the component frame follows the object, other values the element.
    int32_t frameMode = 3;
    int32_t transformFrame = ObjectFrame; // TransformFrame
    // The toolbar's snapping toggles; the grid step is in pixels.
    uint8_t snapToCurves = 1;
    uint8_t snapToAxes = 0;
    uint8_t snapToSymmetry = 0;
    uint8_t snapToGrid = 0;
    float gridStep = 16.0f;
    // Mirror and rotational symmetry about x, y and z, and the copies of the rotational one.
    std::array<uint8_t, 3> mirrorSymmetry = {};
    std::array<uint8_t, 3> rotationSymmetry = {};
    int32_t rotationSymmetryCount = 6;
    // The camera rotation and its inverse, refreshed by the hover update.
    dmat3 cameraRotationCopy;
    dmat3 cameraRotationCopyInverse;
    // The view's symmetry toggles as buildSymmetryTransforms takes them.
    SymmetrySettings symmetrySettings() const;
    // The gizmo is drawn this many pixel vectors of its pick large: the brush size, taken at each
    // hover update.
    float gizmoSizeFactor = 1.0f;
    // The gizmo turns with the camera instead of standing on the picked normal.
    uint8_t gizmoUsesCamera = 0;
    // The head-mounted display's component picks continue from its last pick.
    uint8_t reuseLastPick = 0;
    // Maps the scene's frames into the world the view shows; the identity on the desktop.
    mat34 worldAdjustment;
    // The hover and placement frames; primaryTransform is also the reference of a drawn stroke,
    // manipulationFrame is written by picking, strokeFrame by the stroke commit.
    mat34 placementTransform;
    mat34 placementBaseTransform;
    mat34 primaryTransform;
    mat34 manipulationFrame;
    mat34 strokeFrame;
    mat34 gizmoFrame;
    mat34 componentFrame;
    mat34 pivotFrame;
    // The inverse of pivotFrame, or of the component frame on swept surfaces: element space of the
    // component pick.
    mat34 pivotFrameInverse;
    // The symmetry copies relative to the pivot frame, and as built.
    std::vector<mat34> symmetryTransforms;
    std::vector<mat34> rawSymmetryTransforms;
    // The material of drawn geometry.
    Material brushMaterial;
    // Pen state (PenState); while the pen is not away picking takes the plain brush size.
    uint8_t radiusFixed = PenAway;
    // Pen pressure, the pick radius factor.
    float radiusFactor = 1.0f;
    // Picking: handles, pivots and control points of the hint overlay can be picked (while frames
    // compose the overlay: not for brush actions); the draw action's radius switch (below 2 its
    // picks take the plain brush size); the tool a centre placement keeps as its anchor, whose
    // picks take the plain brush size while it is set.
    uint8_t hintsPickable = 0;
    uint8_t radiusSwitch = 0;
    Tool* anchorTool = nullptr;
    // The world vector of one pixel, stored when the brush size was locked.
    vec3 lockedBrushVector;
    // The rubber-band selection: its first pixel and extent, drawn while both sides are non-zero.
    int32_t rectangleStartX = 0;
    int32_t rectangleStartY = 0;
    int32_t rectangleWidth = 0;
    int32_t rectangleHeight = 0;
    // The mouse pixel of this frame, y counted from the bottom row.
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    // The in-view GUI holds the wheel.
    uint8_t wheelCaptured = 0;
    // The on-screen information lines are built and shown (GLViewInfo.cpp).
    uint8_t showInfo = 1;
    std::deque<InfoLine> infoLines;

    // ---- frame and save state (the frame render, GLViewFrame.cpp) ------------------------------
    // Hints were drawn into the hint layer this frame; the frame's image mixes them in.
    uint8_t hintsActive = 0;
    // A render to file waits renderFileFrames accumulated frames before it saves to savePath.
    int32_t renderFileFrames = 100;
    int32_t saveCountdown = 0; // frames still to render before the save
    uint8_t renderToFilePending = 0;
    std::string savePath;
    // Total time of the last frame that changed something; half a second later frames accumulate.
    double lastChangeTime = 0.0;
    // Frames summed so far while accumulating; 0 once a frame is rendered without accumulation.
    int32_t accumulatedFrames = 0;
    // The frame render ends the running interaction and renders the frame again.
    uint8_t resetRequested = 0;
    // The instance chain of the hovered tool while the action is Base (106): the tools and world
    // transforms of up to chainLevels instances, from the highest ancestor down.
    int32_t chainLevels = 4;
    std::deque<Tool*> chainTools;
    std::deque<mat34> chainTransforms;
    // The pick of the object being transformed.
    ViewPick transformPick;

    // ---- press and drag state (GLViewGestures.cpp, GLViewPressProcedures.cpp,
    // GLViewTransformDrag.cpp) -------------------------------------------------------------------
    // The mouse pixel of the last press; the drag's pixels since then, and whether they reached
    // beyond 4 pixels (started) or beyond 0 (moved). Cleared at every press.
    ivec2 pressPosition;
    ivec2 dragPixels;
    uint8_t dragStarted = 0;
    uint8_t dragMoved = 0;
    // The drawn object is to be rebuilt from the gesture.
    uint8_t strokeDirty = 0;
    // The tool the next placed object is linked with; cleared at every press.
    Tool* linkSource = nullptr;
    // The bones a Split Bone press inserted.
    std::vector<Tool*> addedObjects;
    // The picked SDF tool's primitive as it was when a press grabbed one of its components.
    SDFPrimitive sdfParameterBackup;
    // A drawn axis is placed by two clicks first (the key handling sets it).
    uint8_t axisClickOption = 0;
    // 1 after a middle-button press, 0 once the drag took its orbit pivot, 255 after the press moved
    // the orbit centre (the middle drag then does not orbit).
    uint8_t pivotPickFlag = 0;
    int32_t transformMode = TransformObject; // TransformMode
    // Navigation drags do nothing while it is set.
    uint8_t navigationLocked = 0;
    // The orbit mode's zoom (never below 1e-5) and the world point its right drags pan.
    float zoomFactor = 1.0f;
    dvec3 viewTarget;
    // The world point a middle drag orbits about, taken in its first frame.
    dvec3 orbitPivot;
    // The placements an InsertPaint drag collected.
    std::vector<mat34> paintPlacements;

    // ---- press procedures (GLViewPressProcedures.cpp) -------------------------------------------
    // The grab of the transform actions: a simulated rigid body starts a mouse drag at the press
    // point; a grabbed component of an SDF primitive keeps the primitive in sdfParameterBackup;
    // anything else pushes one transform command over the objects at the pressed instance.
    void grabPickedObjects();
    // A part bound to a bone (a child of it that is no bone) is posed through its bone: the press
    // pick becomes the bone's instance, so that the pose turns the bone, which carries the part,
    // its child bones and what is bound to them.
    void poseThroughBoundBone();
    // Add Bones ("Add Bones"): copies of the tool-box bone at the placement under the pressed
    // instance, one per symmetry copy, recorded by one transform command; the action becomes 107.
    void addBones();
    // Split Bone ("Split Bone"): a bone inserted where the press lies between each picked bone and
    // its parent bone; the action becomes 107. False, nothing changed, without a bone to split.
    bool splitBone();
    // Copy-Transform Objects ("Copy-Transform Objects"): a copy of the picked tool at its place
    // becomes the pressed object, which the grab then takes.
    void copyTransformObjects();
    // The material command a MatchMaterial press pushed, which its drag fills while it is the
    // newest history entry; null when none was pushed.
    const Command* pressMaterialCommand = nullptr;

    // Deletes the sculptors of the stroke.
    void releaseSculptors();

private:
    // The first button is held while a draw stroke is recorded.
    bool drawStrokeRunning() const;
    void setStrokeOption(uint8_t& option, bool on);
    // Escape during an element action: some strokes run on, some drop what the element computed,
    // the others are taken off the history; during an object action the step is taken back, or a
    // drawing keeps what was drawn (GLViewInteraction.cpp).
    void cancelElementInteraction();
    void cancelObjectInteraction();
    // The camera rotation copies from this frame's camera.
    void refreshCameraRotationCopy();
    // The pivot, component and gizmo frames and the placement transform of the hover update at the
    // frame level; a gear placed to mesh with another stands at its meshing centre on its axis.
    void updateHoverFrames(int32_t level, int32_t action, const MeshingGear* meshing);
    // The gizmo frame from the first pick to the second, their placement transform and symmetry
    // copies: centred on the first at twice their distance, or at their midpoint.
    void placeBetween(const ViewPick& first, const ViewPick& second, bool centred);
    // The symmetry copies of the gizmo frame into componentPicks, each a copy of `pick` at its copy
    // whose stroke transform maps the world into the element's coordinates (pivotFrameInverse).
    void buildComponentPicks(const ViewPick& pick);

    // The parts of the press step (GLViewGestures.cpp): a left press of the Draw action (clickMode:
    // the point is one of an axis placed by clicks), of an object action and of a sculpt action,
    // and the move of the orbit centre to the point under the pointer.
    void pressDraw(bool clickMode);
    void pressObjectAction(int32_t code);
    void pressSculpt(int32_t code);
    void moveOrbitCentre();
    // The parts of the drag step (GLViewTransformDrag.cpp): the drawn stroke's next point, the
    // camera by the frame's motion (dx, dy, y down), the sculpt stroke's next samples, and the tool
    // actions, among them the transforms of the picked object and the material match.
    void extendDrawStroke();
    void dragCamera(double dx, double dy);
    void dragSculpt(int32_t code);
    void dragTool(int32_t code);
    void transformPickedObject(int32_t code, Tool& tool, bool linked);
    void dragMatchMaterial(int32_t code, bool linked);

    // Ctrl+Z while drawing: the last point goes, or with one point left the drawing.
    void dropLastDrawnPoint();
    // The last drawn point's type: Tab's in the control-point mode, Ctrl's in the spline mode.
    void setLastPointType();
    // The idle action's variant for the keys held, the tools at hand and the creation mode.
    void applyActionVariant();

    // One cloth step of the picked tool's cloth while a stroke sculpts it with simulate on.
    void stepPickedCloth();
    // The end of a frame of a sculpt or paint action with the pointer inside: a release of the
    // first button ends the stroke's sculpting, Escape during a component drag drops its anchor.
    void endStrokeFrame();
    // The touch sequence's pinch, pan and rotation about the touch centre, and its one-finger
    // drag, applied to the camera (GLViewInput.cpp).
    void applyTouchGesture();
    void applyTouchDrag();

    // The projection and worldToCamera of each camera mode, moved by a pixel offset and, with
    // depthOfField, by this frame's lens sample.
    void setupOrthographicProjection(const dvec2& offset, bool depthOfField);
    void setupPerspectiveProjection(const dvec2& offset, bool depthOfField);

    // Describes the view's own render targets at its size and the shadow cube.
    void createTargets();
    int fxSide(int side) const { return int(float(side) * fxScale); }
    // The GPU half of the teardown; the context must be current.
    void releaseProgramResources();

    bool ownsScene = false;
};

// Set by the viewport widget that owns the view; null while there is none.
inline GLView* mainView = nullptr;

// The pick a component drag holds on to; Escape during the drag lets it go.
inline ViewPick componentAnchor;

// The material the material-picking actions took from an object, which the material actions apply.
inline Material pickedMaterial;

// The material of the object a pick found: its tool's, or the pick's own material block without one.
const Material& materialUnderPick(const ViewPick& pick);

// A mouse button went up this frame: one of pointerState's (previous, current) pairs is (down, up).
bool anyButtonReleased();

// The tool, then the first child of the last tool taken, as long as there is one; empty for null.
std::deque<Tool*> collectToolChain(Tool* tool);

} // namespace tav
