#pragma once

#include "OpenGL/View/GLView.h"
#include "Support/GLContext.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

namespace tav::test {

// A suite sharing one main view of Width x Height pixels, made and torn down with the shared
// context current. The view's teardown releases program-wide GPU objects that later tests of the
// same process use, so such suites run in a process of their own (tests/CMakeLists.txt).
template <int Width, int Height>
class GLViewSuite : public GLTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(GLContext::makeCurrent());
        view = new GLView(Width, Height);
    }
    static void TearDownTestSuite()
    {
        GLContext::makeCurrent();
        delete view;
        view = nullptr;
    }

    inline static GLView* view = nullptr;
};

} // namespace tav::test
