#pragma once

#include "Support/GLContext.h"

#include <gtest/gtest.h>

namespace tav::test {

// Base of every test that talks to OpenGL: the shared context is current in each test.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!GLContext::makeCurrent())
            GTEST_FAIL() << "no OpenGL 4.0 core context";
    }
};

} // namespace tav::test
