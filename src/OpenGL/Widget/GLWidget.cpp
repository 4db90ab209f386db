/*
 * Sets up and tears down the viewport widget and carries out the requests that reach it over the
 * Communicate bus or as slots. The constructor creates the view and publishes it and the widget
 * through globals, which the destructor clears again. Frames are paced by the redraw timer while
 * the cap is on; switching the cap off stops the timer and asks for one frame to set the uncapped
 * chain going. Menu requests only set state that later frames pick up.
 */
#include "OpenGL/Widget/GLWidget.h"

#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/ObjectWindow/ObjectWindow.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/FrameCap.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Base/Sound.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ParameterCommands.h"
#include "Scene/ToolTree/Tool.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include <algorithm>
#include <cstdio>

GLWidget* mainWidget = nullptr;
QWidget* mainWindowWidget = nullptr;
bool CAP_FPS = true;
float FPS_MAX = 200.0f;
GLuint sharedVertexArray = 0;

namespace {

GLADapiproc resolveGLFunction(const char* name)
{
    // Needs a current context; loadOpenGLFunctions checks for one before it passes this function
    // on.
    return reinterpret_cast<GLADapiproc>(QOpenGLContext::currentContext()->getProcAddress(name));
}

QString logPrefix(int level)
{
    switch (level) {
    case 0: return " i  ";
    case 1: return "[w] ";
    case 2: return "[e] ";
    default: return QString();
    }
}

Shared<tav::FBOTexture> makeGuiFramebuffer(int width, int height)
{
    return Shared<tav::FBOTexture>(new tav::FBOTexture(tav::FBO::dsNone, width, height, {tav::RGBA8_LINEAR}));
}

} // namespace

float uiResolutionFactorForWidth(int framebufferWidth)
{
    // A framebuffer 3840 pixels wide gives 2500 / 3840, about 0.65.
    return framebufferWidth <= 2560 ? 1.0f : 2500.0f / float(framebufferWidth);
}

// A block of 16384 bytes holds 64 records; one of 65536 would hold 256 and is cut to 200.
int sdfsPerTreeForUniformBlockSize(GLint maxUniformBlockSize) { return std::min(maxUniformBlockSize / 256, 200); }

void loadOpenGLFunctions()
{
    const bool Error = false; // named so that the stop message reads as the failed condition
    // Without a current context the version counts as 0, so that case stops at the same check as a
    // failed load.
    const int version = QOpenGLContext::currentContext() ? gladLoadGL(resolveGLFunction) : 0;
    if (version == 0)
        TAV_ASSERT("Cannot load OpenGL functions!" && Error);
    if (GLAD_VERSION_MAJOR(version) < 4)
        TAV_ASSERT("OpenGL 4.0 required!" && Error);
}

GLWidget::GLWidget(QWidget* parent) : QOpenGLWidget(parent)
{
    const float s = effectiveUIScale();
    uiFramebuffer = makeGuiFramebuffer(int(float(width()) * s), int(float(height()) * s));
    view = new tav::GLView(width(), height());
    connect(&Communicate::instance(), &Communicate::LogInfo, this, &GLWidget::LogInfo);
    mainWindowWidget = parent;
    mainWidget = this;
    tav::mainView = view;
    tav::seedDefaultBrushProperties();
    setFocusPolicy(Qt::StrongFocus);
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TabletTracking);
    frameClock.start();
    // Starting from 1 rather than 0 keeps the sum in addFrameTime from being zero or too small on
    // the first frames.
    frameTimes.fill(1.0);
    mouseButtons.assign(3, false);
    readMousePosition();
    QCoreApplication::instance()->installEventFilter(this);
    Communicate& bus = Communicate::instance();
    connect(&bus, &Communicate::openMenu, this, &GLWidget::openMenu);
    connect(&bus, &Communicate::reset_ui, this, &GLWidget::reset_ui);
    connect(&bus, &Communicate::clear_selection, this, &GLWidget::clearSelection);
}

GLWidget::~GLWidget()
{
    // Before the first frame the widget has no context and made no GL object of its own.
    const bool hasContext = context() != nullptr;
    if (hasContext)
        makeCurrent();
    // Cleared before the delete, so that nothing run by the view's destructor finds a
    // half-destroyed view through the global; another view set there meanwhile is left alone.
    if (tav::mainView == view)
        tav::mainView = nullptr;
    delete view;
    view = nullptr;
    if (guiStarted)
        UI::shutdownImGui();
    tav::VR_STRUCT::instance().shutdown();
    if (sharedVertexArray != 0 && hasContext) {
        tav::OpenGLManager::instance().deleteVertexArray(sharedVertexArray);
        sharedVertexArray = 0;
    }
    tav::SoundManager& sounds = tav::SoundManager::instance();
    sounds.soundTable.clear();
    sounds.shutdown();
    // Released by hand while the context is still current; as a member it would otherwise go only
    // after doneCurrent.
    uiFramebuffer = Shared<tav::FBOTexture>();
    if (hasContext)
        doneCurrent();
    if (mainWidget == this) {
        mainWidget = nullptr;
        mainWindowWidget = nullptr;
    }
}

float GLWidget::effectiveUIScale() const { return autoScaleUI ? uiScale * uiResolutionFactor : uiScale; }

vec2 GLWidget::pointerInGuiPixels() const
{
    // Dividing by the resolution scale turns render pixels into full-size ones, which the GUI
    // scale then maps: 400 at half resolution and GUI scale 1 becomes 800.
    return tav::rawPointerState.current * (effectiveUIScale() / view->resolutionScale);
}

double GLWidget::addFrameTime(double dt)
{
    frameTimes[size_t(frameTimeIndex)] = dt;
    frameTimeIndex = (frameTimeIndex + 1) % frameTimeCount;
    double sum = 0.0;
    for (double t : frameTimes)
        sum += t;
    // Count over sum is the rate of the mean step, not the mean of the rates: ten steps of 0.02 s
    // give 10 / 0.2 = 50.
    return frameTimeCount / sum;
}

void GLWidget::startRedrawTimer() { redrawTimer.start(redrawIntervalMs(FPS_MAX)); }

void GLWidget::clearSelection() { view->clearPick(); }

void GLWidget::setResolutionScale(float scale)
{
    // Taken before the old scale is overwritten. Going from 1 to 0.5 gives 0.5, so a brush of 40
    // render pixels becomes 20, within its limits.
    const float change = scale / view->resolutionScale;
    view->resolutionScale = scale;
    // The brush and the grid keep their size on the screen.
    tav::brushSize = std::clamp(tav::brushSize * change, tav::MIN_BRUSH_SIZE, tav::MAX_BRUSH_SIZE);
    view->lastBrushSize *= change;
    view->gridStep *= change;
    // Until a framebuffer size is known, the widget's size times the device pixel ratio stands in.
    if (framebufferWidth > 0)
        view->resize(framebufferWidth, framebufferHeight);
    else
        view->resize(int(width() * devicePixelRatio()), int(height() * devicePixelRatio()));
}

void GLWidget::setCAP_FPS(bool v)
{
    if (v == CAP_FPS)
        return;
    CAP_FPS = v;
    if (v) {
        startRedrawTimer();
        return;
    }
    redrawTimer.stop();
    update();
}

void GLWidget::setFPS_MAX(float v)
{
    const float rate = boundedFrameRate(v, FPS_MAX);
    if (rate == FPS_MAX)
        return;
    if (CAP_FPS) {
        // The widget is the timer's context, so a restart never outlives the widget.
        const int elapsed = std::max(0, redrawIntervalMs(FPS_MAX) - redrawTimer.remainingTime());
        QTimer::singleShot(elapsed, this, [this, rate] { redrawTimer.start(redrawIntervalMs(rate)); });
    }
    FPS_MAX = rate;
}

void GLWidget::openMenu(void* tool, bool asObject)
{
    if (!tool)
        return;
    tav::gObjectMenuAsObject = asObject;
    // The cast from void* adjusts nothing, so the sender must have passed a pointer of type Tool*,
    // not one to a derived class with another address.
    tav::gObjectMenuTarget = static_cast<tav::Tool*>(tool);
    tav::gObjectEditorOpen = true;
    objectMenuRequested = true;
}

void GLWidget::closeObjectWindow()
{
    objectMenuRequested = false;
    objectShaderEditorOpen = false;
    sdfMapShaderEditorOpen = false;
    tav::forgetObjectWindowTarget();
}

void GLWidget::ChangeMaterialObjects(tav::Material m, int mask)
{
    // The material action pushed its command over the objects it changes at the press, maybe into
    // the group its interaction keeps open.
    const tav::Command* newest = tav::History::instance().last();
    // Steps into the last command of each group that is still open; a closed or empty group, or a
    // plain command, ends the descent.
    for (auto* group = dynamic_cast<const tav::SuperCommand*>(newest);
         group && !group->closed && !group->commands.empty(); group = dynamic_cast<const tav::SuperCommand*>(newest))
        newest = group->commands.back().get();
    // Also null when the history is empty, so the slot then does nothing.
    const auto* change = dynamic_cast<const tav::CommandChangeObjects*>(newest);
    if (!change)
        return;
    for (tav::Tool* tool : change->objects)
        tool->material.assignMasked(m, uint32_t(mask));
}

void GLWidget::LogInfo(QString s, int info0_warning1_error2)
{
    const QString prefix = logPrefix(info0_warning1_error2);
    lastLogLevel = info0_warning1_error2;
    lastLogMessage = s;
    // Relies on the levels rising with severity, so that errors count as well as warnings.
    if (info0_warning1_error2 >= Communicate::Warning)
        ++problemLines;
    logText = prefix + s + "\n" + logText;
    // Until the in-view log window exists the log also goes to standard error.
    std::fprintf(stderr, "%s%s\n", qPrintable(prefix), qPrintable(s));
}

void GLWidget::reset_ui() { UI::instance().resetOptions(); }
