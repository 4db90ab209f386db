#pragma once

class QOffscreenSurface;
class QOpenGLContext;

namespace tav::test {

// The one OpenGL 4.0 core context of a test executable, made on first use with the loader
// initialised, and released by the GL test main before the application goes away.
class GLContext {
public:
    // Makes the shared context current, creating it first when needed. Returns false (with a
    // GoogleTest failure already reported) when no 4.0 core context can be had.
    static bool makeCurrent();
    static void release();

private:
    static QOffscreenSurface* surface;
    static QOpenGLContext* context;
};

} // namespace tav::test
