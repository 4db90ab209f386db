#pragma once

// GLWidget: the program's only OpenGL surface. It fills the main window, owns the main view,
// receives the input and runs the frame loop in its paint operation.
//
// Contents
//   - construction, destruction, slots, log, frame cap                 (GLWidget.cpp)
//   - pointer read, mouse, wheel, pen, touch and focus events          (GLWidgetInput.cpp)
//   - OpenGL start-up, resize and the frame loop, GUI blending, cursor  (GLWidgetFrame.cpp)
//   - the GUI frame: its input, styles and the toolbar's windows        (GLWidgetGui.cpp)
//   - the pending scene save and the OBJ export step                    (GLWidgetSave.cpp)

#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Input/ButtonLatch.h"
#include "Scene/Base/Material.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QPointF>
#include <QReadWriteLock>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GLWidget;
class QGestureEvent;
namespace tav {
class Gear;
class GLView;
class SDFTool;
} // namespace tav

// The one viewport widget and the window it sits in (the parent of the program's own dialogs); set
// by the widget's constructor, null while there is none.
extern GLWidget* mainWidget;
extern QWidget* mainWindowWidget;
// While CAP_FPS is set the redraw timer drives the frames, FPS_MAX a second; both are kept in the
// settings file.
extern bool CAP_FPS;
extern float FPS_MAX;
// The vertex array bound while the frame is drawn to the window.
extern GLuint sharedVertexArray;
// The pen's pressure reaches the view; while it is off the view keeps the pressure it last had.
// Initially on.
extern uint8_t pressureSensitive;

// One uniform block holds the SDF records of a tree at 256 bytes each, and never more than 200.
int sdfsPerTreeForUniformBlockSize(GLint maxUniformBlockSize);

// The in-view GUI's resolution factor for a framebuffer width: 1 up to 2560 pixels, else 2500 / width.
float uiResolutionFactorForWidth(int framebufferWidth);

// Loads the OpenGL functions through the current Qt context; stops the program when they cannot
// be loaded or the context is below OpenGL 4.0.
void loadOpenGLFunctions();

class GLWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit GLWidget(QWidget* parent);
    // With the widget's OpenGL context current: the view and its scene go first, then the GUI
    // context, the display session and the shared vertex array.
    ~GLWidget() override;

    // The log, newest line first, each line prefixed by its level.
    const QString& log() const { return logText; }
    // The warnings and errors logged so far.
    int loggedProblems() const { return problemLines; }
    // The log window opens in the GUI's next frame, so a message of a load or save is read whole.
    void openLogWindow() { logWindowRequested = true; }

    // Records a frame's time step (seconds) in the ring of the last frameTimeCount steps and
    // answers the frames-per-second figure over the ring. The ring starts with steps of 1 second.
    double addFrameTime(double dt);

    // Asks for the next frame while the frame rate is capped.
    const QTimer& redrawTimerForFrames() const { return redrawTimer; }
    float uiResolutionFactorInUse() const { return uiResolutionFactor; }
    // Frames painted so far.
    int paintedFrames() const { return frameCount; }
    tav::GLView* mainViewOfWidget() const { return view; }
    // The target the in-view GUI is drawn into before it is blended over the frame.
    const tav::FBOTexture& guiFramebuffer() const { return *uiFramebuffer; }
    // The GUI framebuffer's scale in use: uiScale, times the resolution factor with autoScaleUI.
    float effectiveUIScale() const;
    // Where the raw pointer lies in the GUI framebuffer's pixels.
    vec2 pointerInGuiPixels() const;

    // The pointer in render pixels; also the next sample of the raw pointer state.
    vec2 readMousePosition();
    // A global screen position in the view's render pixels, origin at the widget's top left. Any
    // position, a NaN or an infinite one too, gives a finite answer.
    vec2 mapGlobalToRender(const QPointF& global) const;
    // The GUI's frame, drawn into the GUI framebuffer; false when nothing was drawn.
    bool buildGui();

    // The GUI framebuffer's scale: the GUI is magnified by 1 / uiScale, between 1 and 4. With
    // autoScaleUI it is also multiplied by the resolution factor. Both are kept in the settings file.
    float uiScale = 1.0f;
    bool autoScaleUI = true;

    // A save the main window asked for; the next desktop frame runs it (saveRequestedScene).
    std::string pendingScenePath;
    // Runs that save now, with the widget's context made current, an OBJ export included, for a
    // caller that must not go on before the file is written. False when nothing was written.
    bool saveRequestedSceneNow();
    // Guards the input members between the event handlers (writers) and the frame's pointer read.
    // Not recursive.
    QReadWriteLock inputLock;
    // An OBJ export to run in place of this frame's view render.
    std::string pendingObjPath;
    // F5 asks the shader window drawn first in the GUI frame to compile; that window clears it.
    bool compileRequested = false;
    // The shader-layer editor is drawn; its close box clears it.
    bool shaderLayerEditorOpen = false;
    // The start window's choice to carry out in the next frame; -1 none.
    int32_t pendingStartScene = -1;
    uint8_t startSceneAppend = 0;
    // Written by the in-view GUI each frame: 0 keeps the pointer from the view, 1 to 3 give it to
    // the GUI.
    std::array<uint8_t, 5> guiPointerFlags = {};
    // Left, right, middle, as the coming frame sees them: the latch holds back a change until a
    // frame has seen the one before it.
    std::vector<bool> mouseButtons;
    tav::ButtonLatch buttonLatch;
    // The frame has taken the buttons: a change the latch held back becomes the next frame's.
    void mouseButtonsTaken();
    // Wheel steps since the last frame.
    float wheelAccumulator = 0.0f;
    // Draw the GUI and the tool-box overlays.
    uint8_t showUI = 1;
    // The object menu opens in the GUI's next frame.
    bool objectMenuRequested = false;
    // The object window's target has its "Object Shader" or "SDF Map Shader" editor open.
    bool objectShaderEditorOpen = false;
    bool sdfMapShaderEditorOpen = false;
    // The scene that held the object window's target is gone: the window and both editors close and
    // the target is forgotten, so that no deferred action reaches a deleted tool.
    void closeObjectWindow();
    QString typedText;
    // The GUI draws the keys overlay (KeysOverlay.h).
    uint8_t showKeys = 0;
    // The Qt key code of the last key press, 0 for none, and when it came in running time; the
    // overlay sets it back to 0 once it has been shown long enough.
    int32_t lastKey = 0;
    double lastKeyTime = 0.0;
    // The wheel's last turn as the overlay saw it, in running time, and whether it went up.
    double lastWheelTime = 0.0;
    uint8_t lastWheelUp = 0;
    // The pointer is over the information overlay's "i" button (InfoOverlay.h).
    bool infoButtonHovered = false;

public slots:
    // Resets the view's pick kept for the running action.
    void clearSelection();
    // Switches the frame-rate cap; the redraw timer runs at redrawIntervalMs(FPS_MAX) while it is on,
    // and every frame asks for the next one while it is off. Setting the switch it has does nothing.
    void setCAP_FPS(bool v);
    // The main view renders at `scale` times the widget's pixels (1 full, 0.5 half size); the brush
    // size and the grid step follow, so that they keep their size on the screen.
    void setResolutionScale(float scale);
    // Changes the cap (held by boundedFrameRate; a NaN is ignored). While capped, the redraw timer
    // restarts with the new interval after the time that has run since its last shot.
    void setFPS_MAX(float v);
    // Opens the object menu for the tool in the GUI's next frame; nothing for a null tool.
    void openMenu(void* tool, bool asObject);
    // The material m, as far as mask selects it (Material::assignMasked), given to every object of
    // the newest history step when that step changes objects; the step itself records the change.
    void ChangeMaterialObjects(tav::Material m, int mask);
    void LogInfo(QString s, int info0_warning1_error2);
    // Restores the toolbar's render and view options from their start-up snapshot.
    void reset_ui();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

    // Follows a touch sequence in the three touch bytes and hands its two-finger gestures to the
    // view; every event but such a gesture goes on to the OpenGL widget's own handling, which
    // needs the show and screen-change events.
    bool event(QEvent* e) override;
    // The held buttons, not the one that changed, become mouseButtons.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // The GUI's wheel this frame and the view's wheel steps; the pen touching turns the steps over.
    void wheelEvent(QWheelEvent* e) override;
    // The pen's state and pressure on the view. The event is left ignored, so that Qt makes the
    // pen's mouse events where the platform does not.
    void tabletEvent(QTabletEvent* e) override;
    // The view gains or loses the keyboard; no button stays held across.
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Qt sends the pen's proximity to the application alone; the widget watches the application
    // for it.
    bool eventFilter(QObject* watched, QEvent* e) override;
    // The keyboard shortcuts (GLWidgetKeys.cpp): the last key, the one-frame key flags, the keys
    // the GUI holds, and the shortcut table. Key releases are not handled.
    void keyPressEvent(QKeyEvent* e) override;

public:
    // The GUI scale after a zoom step: the magnification 1 / uiScale moves by step within 1 .. 4.
    static float zoomedUIScale(float uiScaleNow, float step);
    // The GUI's pointer before its frame: the view's pointer sample in GUI pixels and the widget's
    // held buttons; while the view has lost the focus the pointer is nowhere and the buttons stay
    // until one the GUI holds is released; in the headset the right controller's ray on the panel
    // and the triggers.
    void updateGuiInput();

private:
    // The parts of the key handler: the GUI's text and keys, F5 and F12 (which work in the GUI
    // too), the shortcut table, the bracket keys (chain levels, gear teeth, the brush), F9
    // (keyframes and playback) and Tab.
    void handleGuiKeys(QKeyEvent* e);
    void runShaderKeys(int key, bool ctrl, bool shift);
    void runShortcut(int key, bool ctrl, bool shift);
    void bracketKey(bool ctrl, bool up);
    void functionKeyF9(bool ctrl, bool shift);
    // Tab: while interacting the draw's control-point type, the placed tool's turn or operation,
    // or the sculpt axes; otherwise the hovered object's own switch (the meshing reference gear
    // with Ctrl, array placement, swept shape curve, cloth simulation, an SDF tool's operation or
    // with Ctrl its blend).
    void tabKey(bool ctrl);
    // The Tool box's tool being placed: an SDF tool takes the next operation, another tool of the
    // insert family turns a quarter about z.
    void turnPlacedTool(bool insertFamily);
    void tabSDFTool(tav::SDFTool& tool, bool ctrl);
    // Shift+Tab: the gear being placed or hovered flips its profile; an array-like one explodes.
    void backtabKey();
    // The gear gets `teeth` teeth of the same size, as one history step; the brush follows.
    void gearTeethStep(tav::Gear& gear, int32_t teeth);

    // The pending pan and pinch of the view; the gesture is taken.
    bool gestureEvent(QGestureEvent* e);
    // Mouse press and release alike.
    void takeMouseButtons(QMouseEvent* e);
    // The buttons as left, right, middle into mouseButtons, through the latch or, when the focus
    // comes or goes, at once; the caller holds inputLock, if any.
    void setMouseButtons(Qt::MouseButtons held, bool latched = true);
    // Render pixels per widget pixel.
    float renderScale() const;
    void startRedrawTimer();
    // The frame steps.
    void readFramebufferSize();
    void desktopFrame(double dt);
    void takePointer();
    void renderView(double dt);
    // Binds the window's framebuffer, with the framebuffer cache told so.
    void bindWindowFramebuffer();
    // A popup is open or the GUI took the pointer this frame.
    bool guiOwnsPointer() const;
    void composeGui();
    // The GUI's image into the in-headset panel's target, which the headset frame shows.
    void showGuiOnPanel();
    void requestStartScene();
    // Emits Communicate::ShowWindow once: on the first frame after the second resize, or on the
    // tenth frame for a platform that never resizes twice.
    void requestShowWindow();
    // Once the window is shown, one step a frame of what start-up leaves for later.
    void compileDeferredResources();
    void setCursorForAction();
    // Runs a save asked for through pendingScenePath; an OBJ one is left to the frame's export step.
    // False when a native save failed or none was asked for.
    bool saveRequestedScene();
    // Exports the scene to pendingObjPath inside a history group that is undone again; false when
    // the export failed.
    bool exportObj();

    QString logText;
    QString lastLogMessage = "Log";
    int lastLogLevel = 0;
    int problemLines = 0;
    bool logWindowRequested = false;
    QTimer redrawTimer;
    QElapsedTimer frameClock;
    double totalTime = 0.0;
    static constexpr int frameTimeCount = 10;
    int frameTimeIndex = 0;
    std::array<double, frameTimeCount> frameTimes;
    bool firstFrame = true;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    float scaleFactor = 1.0f;
    float uiResolutionFactor = 1.0f;
    Shared<tav::FBOTexture> uiFramebuffer;
    tav::GLView* view = nullptr;
    // Resizes counted up to 2; 3 once ShowWindow has been emitted.
    int resizeCount = 0;
    int frameCount = 0;
    // Set while a frame runs: a deferred action that opens a modal dialog spins a nested event loop,
    // whose redraw requests must not start a frame inside the frame.
    bool painting = false;
    // The GUI context exists (from the OpenGL start-up on).
    bool guiStarted = false;
    // What the first frames do not draw and start-up no longer compiles is ready.
    bool deferredResourcesReady = false;
    QCursor blankCursor;
};
