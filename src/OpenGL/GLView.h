#pragma once

// tav::GLView: the program's one main 3D view, reached through `mainView`: its camera, its light,
// the projection settings that the scene file keeps in its view and render options, and the
// interaction state that the viewport's frame loop and the main window read. The frame render and
// the input step come with the view's own passes; until then `update` starts no frame.

#include "Math/Vector.h"
#include "OpenGL/GLVisual.h"
#include "OpenGL/ViewCamera.h"
#include "OpenGL/ViewPick.h"

#include <cstdint>

namespace tav {

// The brush keeps its world size while the camera zooms.
extern bool brushSizeLocked;

class GLView : public GLVisual {
public:
    // A view that only holds settings (the options record's stand-in without a viewport): its
    // targets are empty and never made on the GPU.
    GLView() : GLVisual(0, 0, false) {}
    // The main view, of the widget's size in pixels: it starts the physics world and gives the
    // scene an empty root, and its destruction, with the OpenGL context current, tears the scene
    // down and releases the program-wide GPU programs: the shader catalogue, the shader layers and
    // their includes. The texture cache keeps its textures for the program's life.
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

    ViewCamera camera;
    float shadowStrength = 0.5f;
    // The light position set by the user, in world space; it moves with the scene when the scene
    // is re-centred.
    dvec3 lightBasePosition;
    float lightRadius = 0.03f;
    bool showLightSource = true;
    bool rotateLight = false;
    float lightRotateSpeed = 0.1f; // radians per second while rotateLight is set
    float fieldOfView = 75.0f;     // degrees, used in camera mode 1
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

private:
    bool ownsScene = false;
};

// Set by the viewport widget that owns the view; null while there is none.
inline GLView* mainView = nullptr;

} // namespace tav
