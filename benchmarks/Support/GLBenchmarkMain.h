#pragma once

// The main of a benchmark executable that needs a real OpenGL context (run it under a display,
// e.g. xvfb-run): an OpenGL 4.0 core context on an off-screen surface, the GL functions loaded and
// the viewport's attribute-less vertex array bound, as full-screen passes need; then the
// benchmarks. Answers 1 when no context can be made.

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Widget/GLWidget.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <benchmark/benchmark.h>

namespace tav::bench {

inline int runGLBenchmarks(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QSurfaceFormat format;
    format.setVersion(4, 0);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(&surface))
        return 1;
    loadOpenGLFunctions();
    glGenVertexArrays(1, &sharedVertexArray);
    OpenGLManager::instance().setVertexArray(sharedVertexArray);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tav::bench
