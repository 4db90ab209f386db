#include "Support/GLContext.h"

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

namespace tav::test {

QOffscreenSurface* GLContext::surface = nullptr;
QOpenGLContext* GLContext::context = nullptr;

namespace {

QSurfaceFormat coreFormat()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(4, 0);
    format.setProfile(QSurfaceFormat::CoreProfile);
    return format;
}

} // namespace

bool GLContext::makeCurrent()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        ADD_FAILURE() << "GL tests need the GL test main (a QApplication)";
        return false;
    }
    if (!context) {
        surface = new QOffscreenSurface;
        surface->setFormat(coreFormat());
        surface->create();
        context = new QOpenGLContext;
        context->setFormat(coreFormat());
        if (!context->create()) {
            ADD_FAILURE() << "cannot create an OpenGL context";
            return false;
        }
    }
    if (!context->makeCurrent(surface)) {
        ADD_FAILURE() << "cannot make the OpenGL context current";
        return false;
    }
    const QSurfaceFormat format = context->format();
    const bool core = format.profile() == QSurfaceFormat::CoreProfile;
    if (format.version() < qMakePair(4, 0) || !core) {
        ADD_FAILURE() << "OpenGL 4.0 core or better is required, the context is " << format.majorVersion() << "."
                      << format.minorVersion() << (core ? " core" : " compatibility");
        return false;
    }
    loadOpenGLFunctions();
    // As the viewport does at start-up: attribute-less draws (full-screen passes) need the shared
    // vertex array. Bound again for every test, since a test may have bound another.
    if (sharedVertexArray == 0)
        glGenVertexArrays(1, &sharedVertexArray);
    OpenGLManager::instance().setVertexArray(sharedVertexArray);
    // Passes draw into whatever framebuffer and viewport the frame set up, so every test starts
    // from the surface's own, whatever the test before left bound.
    FBO::unbind(2);
    static GLint surfaceViewport[4] = {-1, -1, -1, -1};
    if (surfaceViewport[2] < 0)
        glGetIntegerv(GL_VIEWPORT, surfaceViewport);
    glViewport(surfaceViewport[0], surfaceViewport[1], surfaceViewport[2], surfaceViewport[3]);
    useProgram(0);
    OpenGLManager::instance().blendFunc(GL_ONE, GL_ZERO);
    // A view torn down while a context is current (a closed main window, a widget that never drew
    // while the test context was current) releases every program, the built-in textures and the
    // shared meshes.
    GLView::restoreProgramResources();
    return true;
}

void GLContext::release()
{
    if (context)
        context->doneCurrent();
    delete context;
    delete surface;
    context = nullptr;
    surface = nullptr;
}

} // namespace tav::test
