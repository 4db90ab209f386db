#include "OpenGL/GLWidget.h"

#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/OpenGLManager.h"
#include "OpenGL/Rendering.h"
#include "OpenGL/UBO.h"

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

int sdfsPerTreeForUniformBlockSize(GLint maxUniformBlockSize) { return std::min(maxUniformBlockSize / 256, 200); }

void loadOpenGLFunctions()
{
    const bool Error = false; // named so that the stop message reads as the failed condition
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
    setFocusPolicy(Qt::StrongFocus);
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

GLWidget::~GLWidget()
{
    if (mainWidget == this) {
        mainWidget = nullptr;
        mainWindowWidget = nullptr;
    }
    if (sharedVertexArray != 0 && context()) {
        makeCurrent();
        glDeleteVertexArrays(1, &sharedVertexArray);
        tav::OpenGLManager::instance().vertexArrayDeleted(sharedVertexArray);
        sharedVertexArray = 0;
        doneCurrent();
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
    Communicate::instance().log(QString::number(maxSDFsPerTree) + " maximum SDFs per tree on this GPU", 0);
    tav::Rendering::instance().compileEnvironmentResources();
}

void GLWidget::resizeGL(int, int)
{
    firstFrame = true;
    setFocus(Qt::OtherFocusReason);
}

void GLWidget::paintGL()
{
    if (firstFrame) {
        firstFrame = false;
        GLfloat viewport[4] = {};
        glGetFloatv(GL_VIEWPORT, viewport);
        framebufferWidth = static_cast<int>(viewport[2]);
        framebufferHeight = static_cast<int>(viewport[3]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glClearColor(0.16f, 0.17f, 0.19f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
