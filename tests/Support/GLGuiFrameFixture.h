#pragma once

// GUI frames on a headless GUI (OpenGL/Gui/GuiFrameFixture.h) whose widgets draw with OpenGL, as the
// toolbar's icons do, uploading their pixels when first drawn: the shared context is current first.

#include "OpenGL/Gui/GuiFrameFixture.h"
#include "Support/GLContext.h"

#include <gtest/gtest.h>

namespace tav::test {

class GLGuiFrameTest : public GuiFrameTest {
protected:
    void SetUp() override
    {
        if (!GLContext::makeCurrent())
            GTEST_FAIL() << "no OpenGL 4.0 core context";
        GuiFrameTest::SetUp();
    }
};

} // namespace tav::test
