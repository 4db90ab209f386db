#pragma once

#include "OpenGL/Device/OpenGLManager.h"
#include "Support/GLContext.h"

#include <gtest/gtest.h>

namespace tav::test {

// Base of every test that talks to OpenGL: the shared context is current in each test, with the
// state cache's start state (depth test on, no stencil test, blending or culling, depth writes on),
// whatever the test before left switched.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!GLContext::makeCurrent())
            GTEST_FAIL() << "no OpenGL 4.0 core context";
        OpenGLManager::instance().resetState();
    }
};

} // namespace tav::test
