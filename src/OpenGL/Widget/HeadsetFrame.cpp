/*
 * Runs one frame for the headset: it polls the session, samples the head and hands, turns
 * controller input into gestures and pointer state, steps the view, draws both eyes and submits
 * them. The session, poses and swap chains live in the shared VR_STRUCT, while three variables
 * below carry gesture state from one frame to the next. The order is fixed by the data: gestures
 * need the new hand poses and those of the frame before, the view step needs the pointer the
 * gestures wrote, and the eyes are drawn from the instance lists that step leaves. Scene lists are
 * prepared once and shared by both eyes.
 */
#include "OpenGL/Widget/HeadsetFrame.h"

#include "Assert.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Headset/VRMatrices.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/ImageFilters.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Toolbar/HistorySteps.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/View/GLViewFrame.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "OpenGL/Visuals/ShaderLayerRuns.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Material.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/Scene.h"

#include <algorithm>
#include <deque>

namespace tav {

// 0 waits for the first controller input, 1 means that input is still held, and 2 means it was
// released and gestures may act. It does not go back from 2 here.
uint8_t firstInputState = 0;
// Set by a two-handed grab and cleared when both grips are let go. Without it, releasing the right
// grip first would turn the end of the grab into a move of the light.
bool grabLatched = false;
// The left stick's position in the frame before, kept so that a push past the threshold counts
// once.
float prevLeftStickX = 0.0f;

namespace {

// The first input places the scene origin this far in front of the head, in metres.
constexpr double PLACEMENT_DISTANCE = 0.8;
// Triggers, grips and the undo stick count as pulled beyond this.
constexpr float CONTROLLER_PULLED = 0.5f;
// The headset camera's scale never drops below this.
constexpr double MIN_HEADSET_SCALE = 1e-5;
// A full right stick changes the brush size by this share per frame.
constexpr float BRUSH_STICK_SHARE = 1.0f / 50.0f;
constexpr float EYE_NEAR = 0.2f, EYE_FAR = 1000.0f;
// The controller spheres: their radius in scene units and their material.
constexpr double CONTROLLER_SPHERE_RADIUS = 0.01;
constexpr uint32_t CONTROLLER_SPHERE_FLAGS = 0x740;

// Filled once by trackEyes and used for both drawing and submission, so the poses reported to the
// runtime are those the images were drawn from.
struct HeadsetEyes {
    HmdPose offsets[2];
    HmdPose poses[2];
    double sensorSampleTime = 0.0;
};

// The eyes' poses at the predicted display time of the frame, with the tracking state there.
void trackEyes(VR_STRUCT& display, HeadsetEyes& eyes)
{
    HmdRuntime& runtime = *display.runtime;
    for (int eye = 0; eye < 2; ++eye)
        eyes.offsets[eye] = runtime.eyeOffset(display.hmdHandle, eye, display.hmdDesc.defaultEyeFov[eye]);
    // The prediction is for display.frameIndex, the same index that submitEyes passes on, so the
    // index must not change in between.
    const double displayTime = runtime.predictedDisplayTime(display.hmdHandle, display.frameIndex);
    display.trackingState = runtime.trackingState(display.hmdHandle, displayTime, true);
    // Each eye is the tracked head followed by that eye's offset, so the tracking state has to be
    // fetched first.
    for (int eye = 0; eye < 2; ++eye)
        eyes.poses[eye] = composePoses(display.trackingState.head, eyes.offsets[eye]);
    eyes.sensorSampleTime = runtime.timeInSeconds();
}

// Any button bit counts, as does a trigger or grip pulled beyond the threshold. The thumbsticks
// are not looked at, so moving a stick alone does not place the scene.
bool anyControllerInput(const HmdInputState& input)
{
    return input.buttons != 0 || input.indexTrigger[0] > CONTROLLER_PULLED || input.indexTrigger[1] > CONTROLLER_PULLED
        || input.handTrigger[0] > CONTROLLER_PULLED || input.handTrigger[1] > CONTROLLER_PULLED;
}

// The first controller input after start-up puts the scene origin in front of the head, at its
// height; its release lets the gestures act.
void placeSceneOnFirstInput(VR_STRUCT& display)
{
    if (firstInputState >= 2)
        return;
    // A frame without input moves state 1 to 2, so the press that places the scene cannot also act
    // as a gesture.
    if (!anyControllerInput(display.inputState)) {
        if (firstInputState == 1)
            firstInputState = 2;
        return;
    }
    if (firstInputState != 0)
        return;
    const HmdPose& head = display.trackingState.head;
    const HmdMatrix4f turn = poseMatrix(head);
    // The third column of the pose is the head's backward axis, as the view looks along -z. Its
    // height component is dropped so that a tilted head does not raise or lower the scene.
    const dvec3 backward = normalizedVec3d(dvec3(double(turn.M[0][2]), 0.0, double(turn.M[2][2])));
    // Subtracting the backward axis moves forward: a head at (0, 1.6, 0) looking along -z has
    // backward (0, 0, 1), which adds (0, 1.6, -0.8) to the camera position.
    display.headsetCamera.position =
        display.headsetCamera.position + dvec3(head.position) - PLACEMENT_DISTANCE * backward;
    firstInputState = 1;
}

// Keeps the hand poses of two successive frames for the motion gestures. In the frame where active
// changes, the earlier poses are stale, so the new ones are stored as previous too and the hands
// count as not having moved.
void takeHandPoses(VR_STRUCT& display)
{
    if (display.wasActive == display.active) {
        display.prevLeftHand = display.leftHand;
        display.prevRightHand = display.rightHand;
    }
    display.leftHand = poseMatrix(display.trackingState.hands[0]);
    display.rightHand = poseMatrix(display.trackingState.hands[1]);
    if (display.wasActive != display.active) {
        display.prevLeftHand = display.leftHand;
        display.prevRightHand = display.rightHand;
        display.wasActive = display.active;
    }
}

// The scene's normalisation followed by the headset camera: scene space into tracking space.
mat34 sceneToTracking(const VR_STRUCT& display)
{
    const Scene& scene = Scene::instance();
    return composeTransforms(inverseScaleTranslateMatrix(scene.centre, scene.radius),
                             scaledFrameToMatrix(display.headsetCamera));
}

// The translation sits in the fourth column of the pose matrix.
dvec3 handPosition(const HmdMatrix4f& hand)
{
    return dvec3(double(hand.M[0][3]), double(hand.M[1][3]), double(hand.M[2][3]));
}

// Turns the motion of both hands since the last frame into a scale, a turn and a shift of the
// headset camera. As the change is applied on top of the present camera, it must run once a frame
// with fresh previous poses.
void grabWithBothHands(VR_STRUCT& display)
{
    mat34 T;
    // T is filled by this call and k is the scale factor; at k = 2 both the camera's scale and its
    // position double before the shift is added.
    const double k =
        vrTwoHandTransform(display.prevLeftHand, display.prevRightHand, display.leftHand, display.rightHand, T);
    ViewCamera& camera = display.headsetCamera;
    camera.scale = std::max(MIN_HEADSET_SCALE, camera.scale * k);
    camera.position = camera.position * k + T.translation();
    camera.orientation = dmat3Multiply(camera.orientation, T.linear());
    grabLatched = true;
}

// The light follows the left controller's motion, taken in scene units.
void moveLightWithLeftHand(GLView& view, const VR_STRUCT& display)
{
    // Both positions go through the same inverse, so their difference is the hand's motion alone,
    // and a scene shown larger gives a smaller move of the light.
    const mat34 fromTracking = mat34InverseOrIdentity(sceneToTracking(display));
    const vec3 now(transformPoint(fromTracking, handPosition(display.leftHand)));
    const vec3 before(transformPoint(fromTracking, handPosition(display.prevLeftHand)));
    view.lightBasePosition = view.lightBasePosition + dvec3(now - before);
    view.lightPosition = view.lightBasePosition;
}

// Reads the controllers into camera, light, pointer, panel, brush and history changes. Before
// state 2 it returns at once, leaving the raw pointer and the panel as they were.
void applyControllerGestures(GLView& view, VR_STRUCT& display, bool middleButton, bool rightButton)
{
    if (firstInputState != 2)
        return;
    const HmdInputState& input = display.inputState;
    const float left = input.handTrigger[0], right = input.handTrigger[1];
    if (left > CONTROLLER_PULLED && right > CONTROLLER_PULLED)
        grabWithBothHands(display);
    else if (left > CONTROLLER_PULLED && !grabLatched)
        moveLightWithLeftHand(view, display);
    if (left < CONTROLLER_PULLED && right < CONTROLLER_PULLED)
        grabLatched = false;

    // The right index trigger plays the left mouse button, while the middle and right buttons come
    // from the caller. The position is always 0, 0.
    rawPointerState.update(0.0f, 0.0f, input.indexTrigger[1] > CONTROLLER_PULLED, middleButton, rightButton);

    // The panel is shown only while X is held, and it follows the left hand during that time.
    display.panelShown = (input.buttons & HMD_BUTTON_X) != 0;
    if (display.panelShown)
        display.panelMatrix = display.leftHand;

    const float brushStick = input.thumbstick[1].x;
    // A stick pushed fully right gives a factor of 1.02 a frame and fully left 0.98, so a held
    // stick keeps resizing.
    if (brushStick != 0.0f)
        view.setBrushSize((brushStick * BRUSH_STICK_SHARE + 1.0f) * brushSize);

    const float historyStick = input.thumbstick[0].x;
    // One push is one step: from -0.2 to -0.7 undoes once, and staying at -0.7 does nothing more.
    // The stick must come back above -0.5 before it can undo again.
    if (prevLeftStickX > -CONTROLLER_PULLED && historyStick < -CONTROLLER_PULLED)
        historyUndoStep();
    else if (prevLeftStickX < CONTROLLER_PULLED && historyStick > CONTROLLER_PULLED)
        historyRedoStep();
    prevLeftStickX = historyStick;
}

// The view's update and input step with the controller as pointer, again after a reset request.
void runViewStep(GLView& view, double totalTime, double dt)
{
    Scene& scene = Scene::instance();
    // A reset asked for during the step makes the whole step run again, so that the frame is drawn
    // from the state after the reset.
    for (;;) {
        view.update(totalTime, dt);
        scene.recollectTools();
        scene.rebuildInstances(true, false);
        scene.sceneInstances.runCallbacks();
        view.instancesDirty = view.updateHover();

        // Saved before the update below, which moves the pointer on to its new position.
        const vec2 keptPrevious = pointerState.previous;
        const std::array<uint8_t, 6>& buttons = rawPointerState.buttons;
        pointerState.update(rawPointerState.current.x, rawPointerState.current.y, buttons[1], buttons[3], buttons[5]);
        pointerState.wheel = rawPointerState.wheel;
        if (!view.focusLost && !view.pointerElsewhere) {
            view.updateGesture();
            runViewAction(view, false);
            // In a frame where a button changes, the pointer is put back to the position saved
            // above and the transform drag is not advanced.
            if (buttonWentDownOrUp(pointerState))
                pointerState.current = keptPrevious;
            else
                view.updateTransformDrag();
        }
        if (!view.resetRequested)
            return;
        view.resetRequested = 0;
        view.resetInteraction();
    }
}

// The Draw stroke's preview, the shadow cube map and the instance maps of the frame's lists.
void prepareSceneLists(GLView& view)
{
    Scene& scene = Scene::instance();
    const Rendering& rendering = Rendering::instance();
    // Once the Draw stroke has more than one pick, its tool is collected as a preview. The dirty
    // flag is then forced on, because the toolbox list is used for shadows and drawing only while
    // it is set.
    if (ActStruct::instance().selected == ActionDraw && view.gesture.totalStrokePicks() > 1) {
        scene.collectPickedToolInstances(drawTool, mat34(), view.symmetryTransforms, view.selectionLevel(false),
                                         view.computeToolOptionFlag());
        view.instancesDirty = 1;
    }
    if (view.instancesDirty)
        scene.toolboxInstances.runCallbacks();
    if (!rendering.Shadow)
        return;
    std::deque<InstanceLists*> casters = {&scene.sceneInstances};
    if (view.instancesDirty)
        casters.push_back(&scene.toolboxInstances);
    // The casters are drawn first, and their lists are then rebuilt with the display settings.
    // Without shadows the function has already returned and neither happens.
    view.renderShadowCubeMap(casters, true);
    scene.sceneInstances.rebuild(rendering.ShowCurves, rendering.ShowTransparent, rendering.ShowPhysics, nullptr);
    if (view.instancesDirty)
        scene.toolboxInstances.rebuild(rendering.ShowCurves, rendering.ShowTransparent, rendering.ShowPhysics, nullptr);
}

void drawControllerSphere(const dvec3& centre)
{
    TAV_ASSERT(SimpleSphere::instance().enableShader());
    const SimpleSphere& sphere = SimpleSphere::instance();
    const TRenderState pass(sphere.renderMode);
    // If the mesh cannot be built or the pass does not begin, the sphere is skipped, and endRender
    // is not called for a pass that never began.
    if (!sphere.mesh->rebuildIfNeeded() || !sphere.mesh->beginRender(pass, false))
        return;
    Material material;
    material.value = 1.0f;
    material.flags = CONTROLLER_SPHERE_FLAGS;
    Shader::setUniform("Color", material.colorAlpha());
    sphere.mesh->render(pass, diagonalTransform(CONTROLLER_SPHERE_RADIUS, centre), InstanceIds{}, material, 0, 0.0f);
    sphere.mesh->endRender(pass, false);
}

// The in-headset panel on the left controller and the right controller's ray.
void drawPanelAndRay(VR_STRUCT& display, const HmdMatrix4f& projectionView)
{
    OpenGLManager& state = OpenGLManager::instance();
    state.enable(GL_DEPTH_TEST);
    // Culling is off so that the panel can be seen from behind as well when the hand turns it.
    state.disable(GL_CULL_FACE);
    state.disable(GL_BLEND);
    glDisable(GL_MULTISAMPLE);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);

    TAV_ASSERT(ShaderManager::instance().ShaderMouseTexturedQuad->enable());
    Texture2D* panel = display.panelTarget->firstTexture().object;
    const int unit = panel->bindUnit();
    // The panel's pose is in tracking space and takes no part in the scene's camera, so the panel
    // keeps its size when the scene is scaled.
    const HmdMatrix4f panelTransform = mat4Multiply(projectionView, display.panelMatrix);
    Shader::setUniformMatrix4("iProjectionViewModelMatrix", &panelTransform.M[0][0]);
    Shader::setUniform("iMouse", display.panelPlacement);
    Shader::setUniform("iImage", unit);
    drawGeneratedVertices(GL_TRIANGLE_STRIP, 4);
    panel->disable();

    TAV_ASSERT(ShaderManager::instance().ShaderSegment->enable());
    const HmdMatrix4f rayTransform = mat4Multiply(projectionView, display.rightHand);
    Shader::setUniformMatrix4("iProjectionViewModelMatrix", &rayTransform.M[0][0]);
    drawGeneratedVertices(GL_LINES, 2);
    useProgram(0);
    // An OpenGL error pending here, including one left by an earlier call, withdraws the headset
    // request.
    if (glGetError() != GL_NO_ERROR)
        display.requested = false;
}

// One eye: the scene through the view's passes into the eye's visual, then copied into the eye's
// swap chain with the panel over it. Answers the eye's projection.
HmdMatrix4f renderEye(GLView& view, VR_STRUCT& display, int eye, const HmdPose& pose)
{
    GLVisual& visual = *display.eyeVisuals[size_t(eye)];
    VREyeSwapChain& chain = *display.eyeSwapChains[size_t(eye)];
    Scene& scene = Scene::instance();
    Rendering& rendering = Rendering::instance();
    OpenGLManager& state = OpenGLManager::instance();

    const HmdMatrix4f turn = poseMatrix(pose);
    // Forward is the negated third column of the pose and up is the second, matching a view that
    // looks along -z.
    const vec3 forward(-turn.M[0][2], -turn.M[1][2], -turn.M[2][2]);
    const vec3 up(turn.M[0][1], turn.M[1][1], turn.M[2][1]);
    const HmdMatrix4f eyeView = viewLookAt(pose.position, pose.position + forward, up);
    const HmdMatrix4f projection = eyeProjection(display.hmdDesc.defaultEyeFov[eye], EYE_NEAR, EYE_FAR);

    glViewport(0, 0, visual.Width, visual.Height);
    Matrix4 viewProjection = ovrMatrixToMatrix4(eyeView.M);
    viewProjection *= ovrMatrixToMatrix4(projection.M);
    visual.setCamera(display.headsetCamera, viewProjection, inverseScaleTranslateMatrix(scene.centre, scene.radius));
    fillFrameUniforms(visual.Width, visual.Height);
    rendering.ObjectIndex = 1;
    const FrameUniforms& uniforms = rendering.frameUniforms;

    visual.opaquePasses = 0;
    visual.transparentPasses = 0;
    // Assigning by the present size keeps the number of entries and clears them all, so the second
    // eye does not inherit the first one's marks.
    visual.opaqueContent.assign(visual.opaqueContent.size(), false);
    visual.transparentContent.assign(visual.transparentContent.size(), false);
    visual.clearLayers();
    renderOpaqueShaderLayers(visual, uniforms, Rendering::PRE_SCENE);
    state.depthFunc(GL_LESS);
    state.setDepthMask(true);
    visual.combineDepthNormal(scene.sceneInstances, true, 0);
    if (view.instancesDirty)
        visual.combineDepthNormal(scene.toolboxInstances, false, 0);
    renderOpaqueShaderLayers(visual, uniforms, Rendering::POST_SCENE);

    TAV_ASSERT(visual.enableDraw());
    visual.renderComposit();
    visual.renderContours();
    view.renderShadowPass(visual, uniforms.iScreenToWorld, uniforms.iScreenToWorldRotation);

    state.enable(GL_DEPTH_TEST);
    state.disable(GL_STENCIL_TEST);
    // The hands are tracked in tracking space but the spheres are drawn with the scene's camera,
    // so their centres are taken back into scene space.
    const mat34 fromTracking = mat34InverseOrIdentity(sceneToTracking(display));
    drawControllerSphere(transformPoint(fromTracking, handPosition(display.leftHand)));
    drawControllerSphere(transformPoint(fromTracking, handPosition(display.rightHand)));

    state.disable(GL_DEPTH_TEST);
    state.disable(GL_CULL_FACE);
    visual.renderTransparency();

    // The chain is bound, drawn into, unbound and then committed; the panel must be drawn before
    // the unbind to be part of the image.
    chain.bindAndClear();
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    bindAttributelessVertexArray();
    copyPass(visual.currentImage(), nullptr);
    useProgram(0);
    if (display.panelShown)
        drawPanelAndRay(display, mat4Multiply(projection, eyeView));
    chain.unbind();
    chain.commit();
    return projection;
}

// Collects both eyes' swap chains, fields of view and drawn poses into one layer and submits it. A
// false answer makes headsetFrame shut the display down.
bool submitEyes(VR_STRUCT& display, const HeadsetEyes& eyes, const HmdMatrix4f& lastProjection)
{
    HmdEyeFovDepthLayer layer;
    for (int eye = 0; eye < 2; ++eye) {
        const VREyeSwapChain& chain = *display.eyeSwapChains[size_t(eye)];
        layer.colorChain[eye] = chain.colorChain;
        layer.depthChain[eye] = chain.depthChain;
        layer.viewport[eye] = {chain.width, chain.height};
        layer.fov[eye] = display.hmdDesc.defaultEyeFov[eye];
        layer.renderPose[eye] = eyes.poses[eye];
    }
    // One projection serves the whole layer although the eyes' fields of view may differ; both are
    // built with the same near and far planes.
    layer.timewarp = timewarpProjection(lastProjection);
    layer.sensorSampleTime = eyes.sensorSampleTime;
    return display.runtime->submitFrame(display.hmdHandle, display.frameIndex, layer);
}

} // namespace

// Returns early when the session is to quit, which shuts the display down, and when the headset is
// not worn. In the second case nothing is drawn and the frame index stays, so the next call tries
// the same frame.
void headsetFrame(GLView& view, double totalTime, double dt, bool middleButton, bool rightButton)
{
    VR_STRUCT& display = VR_STRUCT::instance();
    const HmdSessionStatus status = display.runtime->sessionStatus(display.hmdHandle);
    if (status.shouldQuit) {
        display.shutdown();
        return;
    }
    if (status.shouldRecenter)
        display.runtime->recenterTrackingOrigin(display.hmdHandle);
    if (!status.hmdMounted)
        return;

    // Set before takeHandPoses, which compares it with wasActive to notice the first active frame.
    display.active = true;
    OpenGLManager::instance().resetState();
    HeadsetEyes eyes;
    trackEyes(display, eyes);
    display.inputState = display.runtime->inputState(display.hmdHandle, HMD_CONTROLLER_TOUCH);
    placeSceneOnFirstInput(display);
    takeHandPoses(display);
    applyControllerGestures(view, display, middleButton, rightButton);
    // While the panel is up the pointer belongs to it, so runViewStep leaves out the view's
    // gestures and actions. It must be set before that step.
    view.pointerElsewhere = display.panelShown;
    runViewStep(view, totalTime, dt);
    prepareSceneLists(view);

    HmdMatrix4f projection;
    // The variable ends up holding the projection of eye 1, which submitEyes uses for the
    // timewarp.
    for (int eye = 0; eye < 2; ++eye)
        projection = renderEye(view, display, eye, eyes.poses[eye]);
    view.endFrame();

    if (!submitEyes(display, eyes, projection))
        display.shutdown();
    // Advanced only after submission, so tracking and submission of one frame share the same
    // index.
    ++display.frameIndex;
}

} // namespace tav
