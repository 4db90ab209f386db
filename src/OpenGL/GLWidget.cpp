/*
 * Drives the viewport's frame loop and keeps the program-wide values that depend on the GPU. Qt
 * calls initializeGL first, where the OpenGL functions are loaded before any other GL call, then
 * resizeGL and paintGL with the context current. Frames come either from redrawTimer, whose
 * timeout requests a repaint, or, when uncapped, from paintGL requesting its own successor. Each
 * frame records its time step, clears the window to the background colour and then runs the
 * deferred actions. The globals are shared with the rest of the program.
 */
#include "OpenGL/GLWidget.h"

#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/FrameCap.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/OpenGLManager.h"
#include "OpenGL/Rendering.h"
#include "OpenGL/UBO.h"
#include "Scene/BrushProperties.h"

#include <QOpenGLContext>

#include <algorithm>
#include <cstdio>

GLWidget* mainWidget = nullptr;
QWidget* mainWindowWidget = nullptr;
bool CAP_FPS = true;
float FPS_MAX = 200.0f;
int maxSDFsPerTree = 64;
GLuint sharedVertexArray = 0;

namespace {

GLADapiproc resolveGLFunction(const char* name)
{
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

} // namespace

float uiResolutionFactorForWidth(int framebufferWidth)
{
    // The factor does not run on smoothly from 1: a width of 2561 gives about 0.976, and 3840
    // gives about 0.651.
    return framebufferWidth <= 2560 ? 1.0f : 2500.0f / float(framebufferWidth);
}

// A 16384-byte block gives 16384 / 256 = 64 objects; a 65536-byte block would give 256 and is held
// to 200.
int sdfsPerTreeForUniformBlockSize(GLint maxUniformBlockSize) { return std::min(maxUniformBlockSize / 256, 200); }

void loadOpenGLFunctions()
{
    const bool Error = false; // named so that the stop message reads as the failed condition
    // The resolver dereferences the current context, so without one it must not be called; version
    // 0 then stands for both a missing context and a failed load.
    const int version = QOpenGLContext::currentContext() ? gladLoadGL(resolveGLFunction) : 0;
    if (version == 0)
        TAV_ASSERT("Cannot load OpenGL functions!" && Error);
    if (GLAD_VERSION_MAJOR(version) < 4)
        TAV_ASSERT("OpenGL 4.0 required!" && Error);
}

GLWidget::GLWidget(QWidget* parent) : QOpenGLWidget(parent)
{
    mainWidget = this;
    mainWindowWidget = parent;
    connect(&Communicate::instance(), &Communicate::LogInfo, this, &GLWidget::LogInfo);
    tav::seedDefaultBrushProperties();
    setFocusPolicy(Qt::StrongFocus);
    // With partial updates Qt keeps the framebuffer's contents between paints, so a paintGL call
    // that returns at once does not lose them.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TabletTracking);
    frameClock.start();
    // The array has no initialiser of its own, and addFrameTime sums the whole ring from the first
    // frame on.
    frameTimes.fill(1.0);
}

GLWidget::~GLWidget()
{
    // The globals are cleared only if they still point here; a widget constructed later has taken
    // them over.
    if (mainWidget == this) {
        mainWidget = nullptr;
        mainWindowWidget = nullptr;
    }
    if (sharedVertexArray != 0 && context()) {
        // Deleting a GL object needs its context current, which Qt does not arrange for a
        // destructor.
        makeCurrent();
        glDeleteVertexArrays(1, &sharedVertexArray);
        tav::OpenGLManager::instance().vertexArrayDeleted(sharedVertexArray);
        sharedVertexArray = 0;
        doneCurrent();
    }
}

double GLWidget::addFrameTime(double dt)
{
    frameTimes[size_t(frameTimeIndex)] = dt;
    frameTimeIndex = (frameTimeIndex + 1) % frameTimeCount;
    double sum = 0.0;
    for (double t : frameTimes)
        sum += t;
    // This is the count divided by the total time, not a mean of single rates: ten steps of 0.01 s
    // give 10 / 0.1 = 100. After one such step on a fresh ring it is 10 / 9.01, about 1.1, so the
    // figure climbs over the first ten frames.
    return frameTimeCount / sum;
}

void GLWidget::startRedrawTimer() { redrawTimer.start(redrawIntervalMs(FPS_MAX)); }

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
    // Uncapped frames are chained by paintGL, so one repaint must be requested here to start the
    // chain.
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

void GLWidget::requestShowWindow()
{
    if (resizeCount == 3)
        return;
    if (resizeCount == 2 || frameCount >= 10) {
        // The value 3 is out of reach of resizeGL, which counts only to 2, so later resizes cannot
        // make the window show again.
        resizeCount = 3;
        emit Communicate::instance().ShowWindow();
    }
}

void GLWidget::LogInfo(QString s, int info0_warning1_error2)
{
    const QString prefix = logPrefix(info0_warning1_error2);
    lastLogLevel = info0_warning1_error2;
    lastLogMessage = s;
    logText = prefix + s + "\n" + logText;
    // Until the in-view log window exists the log also goes to standard error.
    std::fprintf(stderr, "%s%s\n", qPrintable(prefix), qPrintable(s));
}

void GLWidget::initializeGL()
{
    loadOpenGLFunctions();

    glGenVertexArrays(1, &sharedVertexArray);
    tav::OpenGLManager::instance().setVertexArray(sharedVertexArray);

    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &tav::gMaxUniformBlockSize);
    maxSDFsPerTree = sdfsPerTreeForUniformBlockSize(tav::gMaxUniformBlockSize);
    Communicate::instance().log(QString::number(maxSDFsPerTree) + " maximum SDFs per tree on this GPU",
                                Communicate::Information);
    tav::Rendering::instance().compileEnvironmentResources();

    if (CAP_FPS) {
        startRedrawTimer();
    } else {
        redrawTimer.stop();
        update();
    }
    // Connecting after the timer has started loses no shot, because timeouts are delivered by the
    // event loop, not during this call.
    connect(&redrawTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
}

void GLWidget::resizeGL(int, int)
{
    firstFrame = true;
    setFocus(Qt::OtherFocusReason);
    if (resizeCount < 2)
        ++resizeCount;
}

void GLWidget::paintGL()
{
    // The flag is cleared only at the end of the function; a return added in between would block
    // further frames.
    if (painting)
        return;
    painting = true;
    const double dt = double(frameClock.nsecsElapsed()) * 1e-9;
    totalTime += dt;
    frameClock.restart();
    tav::Rendering::instance().FramesPerSecond = float(addFrameTime(dt));
    ++frameCount;

    // Qt sets the viewport before paintGL, so the real framebuffer size in device pixels is read
    // from it, once after each resize.
    if (firstFrame) {
        firstFrame = false;
        GLfloat viewport[4] = {};
        glGetFloatv(GL_VIEWPORT, viewport);
        framebufferWidth = static_cast<int>(viewport[2]);
        framebufferHeight = static_cast<int>(viewport[3]);
        scaleFactor = float(framebufferWidth / std::max(1, width()));
        uiResolutionFactor = uiResolutionFactorForWidth(framebufferWidth);
    }
    tav::OpenGLManager::instance().resetState();
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    // Until the view renders, a frame is the background colour.
    const vec4 background = tav::Rendering::instance().BackgroundColor;
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    runDeferredActions();
    makeCurrent(); // a nested event loop of an action may have made another context current
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    requestShowWindow();
    if (!CAP_FPS)
        update();
    painting = false;
}
