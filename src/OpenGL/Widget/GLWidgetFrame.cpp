// The viewport's OpenGL start-up, its resize handling and the frame loop: time keeping, the headset
// frame with its mirror while a worn head-mounted display renders, else the view's update and
// render (or the OBJ export), the in-view GUI blended over the frame (and onto the headset's
// panel), the deferred actions, the start-scene and show-window requests, the mouse cursor and the
// next frame's request.

#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Device/UBO.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/ImageFilters.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/View/GLViewFrame.h"
#include "OpenGL/Widget/FrameCap.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/HeadsetFrame.h"
#include "Scene/Base/Action.h"

#include <QPixmap>

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace {

// The start window's "Open" choice has already clicked the toolbar's Open.
constexpr int32_t START_OPTION_OPEN = 1;
// After this much idle time the cursor is hidden over the view.
constexpr double CURSOR_IDLE_SECONDS = 1.0;

// The cursor of a tool action over the hovered tool.
Qt::CursorShape toolActionCursor(int32_t action, bool interacting)
{
    switch (action) {
    case 106:
    case 108:
    case 118: return interacting ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    case 109:
    case 119: return Qt::SizeAllCursor;
    case 112:
    case 121: return Qt::SizeHorCursor;
    case 113:
    case 122: return Qt::SplitHCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

void GLWidget::initializeGL()
{
    loadOpenGLFunctions();
    // The cache may hold the state of an earlier widget's context.
    tav::OpenGLManager::instance().forgetState();

    glGenVertexArrays(1, &sharedVertexArray);
    tav::OpenGLManager::instance().setVertexArray(sharedVertexArray);

    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &tav::gMaxUniformBlockSize);
    tav::gMaxSDFs = sdfsPerTreeForUniformBlockSize(tav::gMaxUniformBlockSize);
    Communicate::instance().log(QString::number(tav::gMaxSDFs) + " maximum SDFs per tree on this GPU",
                                Communicate::Information);

    UI::initImGui();
    guiStarted = true;
    tooltipBackground = ImGui::GetColorU32(ImGuiCol_PopupBg, 1.0f);
    tav::VR_STRUCT::instance().createMirrorTargets();

    if (CAP_FPS) {
        startRedrawTimer();
    } else {
        redrawTimer.stop();
        update();
    }
    connect(&redrawTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
}

void GLWidget::resizeGL(int, int)
{
    if (tav::openPopupCount() > 0 && tav::startWindowState > tav::StartWindowClosing)
        tav::closePopupRequest = true;
    firstFrame = true;
    setFocus(Qt::OtherFocusReason);
    if (resizeCount < 2)
        ++resizeCount;
}

void GLWidget::paintGL()
{
    if (painting)
        return;
    painting = true;
    const double dt = double(frameClock.nsecsElapsed()) * 1e-9;
    totalTime += dt;
    frameClock.restart();
    tav::Rendering::instance().FramesPerSecond = float(addFrameTime(dt));
    ++frameCount;
    readFramebufferSize();
    const float s = effectiveUIScale();
    uiFramebuffer->resize(int(std::trunc(float(framebufferWidth) * s)), int(std::trunc(float(framebufferHeight) * s)));

    tav::VR_STRUCT& display = tav::VR_STRUCT::instance();
    display.windowFramebuffer = defaultFramebufferObject();
    display.active = false;
    if (display.init())
        tav::headsetFrame(*view, totalTime, dt, mouseButtons[2], mouseButtons[1]);
    if (display.active)
        display.blitMirror(framebufferWidth, framebufferHeight);
    else
        desktopFrame(dt);
    if ((!display.active && showUI) || (display.active && display.panelShown)) {
        for (uiToolBox* box : UI::instance().toolBoxes)
            box->drawToolViewOverlay();
        tav::ToolsPanel::instance().drawToolViewOverlays();
    }
    if (!display.active || display.panelShown)
        composeGui();
    // Before the actions: a dialog they open runs an event loop whose clicks no frame has seen.
    mouseButtonsTaken();

    runDeferredActions();
    makeCurrent(); // a nested event loop of an action may have made another context current
    bindWindowFramebuffer();
    requestStartScene();
    requestShowWindow();
    compileDeferredResources();
    if (!display.active)
        setCursorForAction();
    if (!CAP_FPS)
        update();
    painting = false;
}

void GLWidget::readFramebufferSize()
{
    if (!firstFrame)
        return;
    firstFrame = false;
    GLfloat viewport[4] = {};
    glGetFloatv(GL_VIEWPORT, viewport);
    framebufferWidth = static_cast<int>(viewport[2]);
    framebufferHeight = static_cast<int>(viewport[3]);
    scaleFactor = float(framebufferWidth / std::max(1, width()));
    uiResolutionFactor = uiResolutionFactorForWidth(framebufferWidth);
}

void GLWidget::desktopFrame(double dt)
{
    tav::OpenGLManager::instance().resetState();
    saveRequestedScene();
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    takePointer();
    view->resize(framebufferWidth, framebufferHeight);
    if (!pendingObjPath.empty())
        exportObj();
    else
        renderView(dt);
}

// Decides whether the pointer belongs to the view or to the GUI this frame, and hands the view the
// wheel steps that are its own. A press with every button up before goes to whichever lies under
// the pointer now: on a slow frame the pointer may have moved from the view onto the GUI, or back,
// since the GUI last looked, and the press must not start a view interaction that only a release
// the GUI then keeps could end. Once a button is held, the GUI keeps what it took at the press.
void GLWidget::takePointer()
{
    const vec2 p = readMousePosition();
    const bool guiHasPointer = guiOwnsPointer();
    const tav::PointerState& raw = tav::rawPointerState;
    const bool heldBefore = raw.buttons[0] || raw.buttons[2] || raw.buttons[4];
    const vec2 gui = pointerInGuiPixels();
    const bool guiTakes = heldBefore ? tav::guiWantsMouse() : tav::guiWindowAt(gui.x, gui.y);
    const bool freeInView = !guiHasPointer && !guiPointerFlags[0] && !guiTakes && p.x >= 0 && p.x < float(view->Width)
        && p.y >= 0 && p.y < float(view->Height);
    const tav::ButtonChanges changes = tav::buttonChanges(raw);
    if (changes.wentDown && !heldBefore)
        view->pointerElsewhere = !freeInView;
    if (changes.wentDown && freeInView)
        view->frameLoopMark = 1;
    else if (changes.wentUp && view->frameLoopMark)
        view->frameLoopMark = 0;
    else if (changes.noneDown || guiHasPointer)
        view->pointerElsewhere = !freeInView;
    tav::rawPointerState.wheel = freeInView ? wheelAccumulator : 0.0f;
    wheelAccumulator = 0.0f;
}

void GLWidget::renderView(double dt)
{
    tav::Texture2D* frame = nullptr;
    if (view->update(totalTime, dt)) {
        frame = tav::renderAnimatedFrame(view, dt);
        view->endFrame();
    }
    bindWindowFramebuffer();
    tav::OpenGLManager::instance().bindVertexArray(sharedVertexArray);
    if (!frame)
        return;
    if (frame->width() != framebufferWidth || frame->height() != framebufferHeight)
        glViewport(0, 0, framebufferWidth, framebufferHeight);
    tav::copyPass(frame, nullptr);
    tav::useProgram(0);
}

void GLWidget::bindWindowFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    tav::gDrawFramebuffer = defaultFramebufferObject();
    tav::gReadFramebuffer = defaultFramebufferObject();
}

bool GLWidget::guiOwnsPointer() const
{
    return tav::openPopupCount() > 0 || guiPointerFlags[1] || guiPointerFlags[2] || guiPointerFlags[3];
}

void GLWidget::composeGui()
{
    if (!buildGui())
        return;
    const tav::VR_STRUCT& display = tav::VR_STRUCT::instance();
    if (display.active && display.panelShown)
        showGuiOnPanel();
    bindWindowFramebuffer();
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    tav::OpenGLManager& state = tav::OpenGLManager::instance();
    state.enable(GL_BLEND);
    state.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state.blendEquation(GL_FUNC_ADD);
    state.bindVertexArray(sharedVertexArray);
    tav::copyPass(uiFramebuffer->firstTexture().object, nullptr);
    tav::useProgram(0);
    state.disable(GL_BLEND);
}

void GLWidget::showGuiOnPanel()
{
    tav::FBOTexture& panel = *tav::VR_STRUCT::instance().panelTarget;
    TAV_ASSERT(panel.enableDraw());
    glViewport(0, 0, panel.Width, panel.Height);
    tav::OpenGLManager::instance().bindVertexArray(sharedVertexArray);
    tav::copyPass(uiFramebuffer->firstTexture().object, nullptr);
    tav::useProgram(0);
}

void GLWidget::requestStartScene()
{
    if (pendingStartScene < 0)
        return;
    const int32_t choice = pendingStartScene;
    pendingStartScene = -1;
    tav::startWindowState = tav::StartWindowClosing;
    if (choice != START_OPTION_OPEN)
        emit Communicate::instance().StartScene(choice, startSceneAppend != 0);
}

void GLWidget::requestShowWindow()
{
    if (resizeCount == 3)
        return;
    if (resizeCount == 2 || frameCount >= 10) {
        resizeCount = 3;
        emit Communicate::instance().ShowWindow();
    }
}

void GLWidget::compileDeferredResources()
{
    if (deferredResourcesReady || resizeCount != 3)
        return;
    deferredResourcesReady = tav::Rendering::instance().compileEnvironmentStep();
    glFinish();
    // The step sets GL state past the cache and binds its own framebuffer.
    tav::OpenGLManager::instance().forgetState();
    bindWindowFramebuffer();
}

void GLWidget::setCursorForAction()
{
    if (blankCursor.shape() != Qt::BitmapCursor) {
        const QPixmap image(":/Mouse/Mouse/cursor_none.png");
        blankCursor = QCursor(image, image.width() / 2, image.height() / 2);
    }
    const int32_t action = tav::ActStruct::instance().current;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (view->isMouseInside() && tav::ActStruct::isToolAction(action) && view->currentPick.tool
        && view->currentPick.hit)
        shape = toolActionCursor(action, view->interacting != 0);
    const bool idle = !view->interacting && tav::Rendering::instance().IdleTime > CURSOR_IDLE_SECONDS;
    if ((idle || view->accumulate) && !guiOwnsPointer())
        setCursor(blankCursor);
    else if (view->currentPick.kind == tav::PickBlocked)
        setCursor(Qt::ForbiddenCursor);
    else
        setCursor(shape);
}
