#pragma once

// tav::GLView: the program's one main 3D view, reached through `mainView`: its camera, its light,
// the projection settings that the scene file keeps in its view and render options, and the
// interaction state that the viewport's frame loop and the main window read. The frame render and
// the input step come with the view's own passes; until then `update` starts no frame.
//
// Contents:
//  - construction, teardown, resize and the per-frame state (GLView.cpp);
//  - the camera set-up with its jitter and depth of field, the projection helpers and the brush
//    vectors (GLViewCamera.cpp);
//  - the small state queries and render operations asked many times per frame (GLViewQueries.cpp).

#include "Math/Vector.h"
#include "OpenGL/GLVisual.h"
#include "OpenGL/ViewCamera.h"
#include "OpenGL/ViewPick.h"

#include <array>
#include <cstdint>

namespace tav {

// The brush size in screen pixels, one value for all actions, within 1e-4 .. 1e4.
extern float brushSize;
// The brush keeps its world size while the camera zooms.
extern bool brushSizeLocked;

// Where new objects go (GLView::insertionLevel).
enum InsertionLevel : int32_t { InsertIntoWorld = 0, InsertIntoScene = 1, InsertIntoParent = 2, InsertIntoChild = 3 };
// The frame of transforms and pivot axes (GLView::transformFrame).
enum TransformFrame : int32_t { ElementFrame = 0, ObjectFrame = 1, WorldFrame = 2, ScreenFrame = 3 };

// The four id vectors of a highlight pass: it marks the texels whose object ids masked by
// objectMask equal objectReference and whose component ids masked by componentMask equal
// componentReference.
struct IdMasks {
    std::array<int32_t, 4> objectMask = {};
    std::array<int32_t, 4> objectReference = {};
    std::array<int32_t, 4> componentMask = {};
    std::array<int32_t, 4> componentReference = {};
};

class GLView : public GLVisual {
public:
    // A view that only holds settings (the options record's stand-in without a viewport): its
    // targets are empty and never made on the GPU.
    GLView() : GLVisual(0, 0, false) {}
    // The main view, of the widget's size in pixels: it starts the physics world and gives the
    // scene an empty root, and its destruction, with the OpenGL context current, tears the scene
    // down and releases the shared primitive meshes and the program-wide GPU programs: the shader
    // catalogue, the shader layers and their includes. The texture cache keeps its textures for the
    // program's life.
    GLView(int width, int height);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    // Sizes the view to (width, height) × resolutionScale, truncated; false when that is its size
    // already. A new size asks for a redraw and for the pointer to start afresh.
    bool resize(int width, int height) override;
    // Advances the view for a frame; true when a frame is to be rendered. No frame is rendered yet.
    bool update(double totalTime, double dt);
    // The view's pointer lies inside it, and neither focus nor pointer is elsewhere.
    bool isMouseInside() const;
    // Resets the pick kept for the running action; answers it.
    ViewPick& clearPick();
    // Ends a running interaction when the main window closes.
    void finishPendingAction();
    // Locks the brush size to its world size at the current zoom.
    void lockBrushSize();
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
    // The id masks of the hover (HIGHLIGHTED_ID) or selection (SELECTED_ID) pass for a pick's object and
    // component ids, by the current action group: assemble actions mark the whole object (or its
    // item, without group selection), sculpt actions the element and, by the selection level, its
    // patch or component. Other groups leave masks untouched.
    static void highlightIdMasks(int32_t tag, const std::array<int32_t, 4>& ids,
                                 const std::array<int32_t, 3>& component, IdMasks& masks);

    ViewCamera camera;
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

    // Focus left the widget; the pointer does not count as inside the view.
    uint8_t focusLost = 0;
    // The pointer is not free in the view (over the GUI): no gestures start.
    uint8_t pointerElsewhere = 0;
    // A button press began in the view.
    uint8_t frameLoopMark = 0;
    // The last frame was rendered and ended.
    uint8_t frameConsumed = 1;
    // Something changed this frame.
    uint8_t redraw = 1;
    // Frames are being accumulated.
    uint8_t accumulate = 0;
    uint8_t turntable = 0;
    // 0 no interaction, 1 started, 2 running; during a stroke its committed points plus one.
    uint8_t interacting = 0;
    // The next input step takes the current pointer position as the previous one.
    uint8_t resetPointer = 0;
    // The view was resized.
    uint8_t resized = 0;
    // The hover pick of this frame and the pick kept for the running action.
    ViewPick currentPick;
    ViewPick secondPick;
    int32_t insertionLevel = InsertIntoChild; // InsertionLevel
    int32_t transformFrame = ObjectFrame;     // TransformFrame
    // Keeps computeToolOptionFlag from acting on linked duplicates.
    uint8_t linkedOptionBlock = 0;
    uint8_t linkedOption = 0;
    // The brush size at the previous size change, the base for rescaling placed objects.
    float lastBrushSize = brushSize;
    // The world vector of one pixel, stored when the brush size was locked.
    vec3 lockedBrushVector;

private:
    // The projection and worldToCamera of each camera mode, moved by a pixel offset and, with
    // depthOfField, by this frame's lens sample.
    void setupOrthographicProjection(const dvec2& offset, bool depthOfField);
    void setupPerspectiveProjection(const dvec2& offset, bool depthOfField);

    bool ownsScene = false;
};

// Set by the viewport widget that owns the view; null while there is none.
inline GLView* mainView = nullptr;

// A mouse button went up this frame: one of pointerState's (previous, current) pairs is (down, up).
bool anyButtonReleased();
// A packed colour 0xAABBGGRR as four floats 0..1 (red first).
vec4 unpackColor(uint32_t color);

} // namespace tav
