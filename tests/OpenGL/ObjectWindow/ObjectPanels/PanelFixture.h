#pragma once

// The object window's sections on a headless GUI with the shared GL context current (the toolbar's
// icons compile on first draw) and a scene root of their own, as the scene tests have it.

#include "Scene/SceneFixtures.h"
#include "Support/GLGuiFrameFixture.h"

#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Toolbar/UI.h"

#include <memory>

namespace tav::test {

class PanelTest : public GLGuiFrameTest {
protected:
    void SetUp() override
    {
        GLGuiFrameTest::SetUp();
        UI& ui = UI::instance();
        ui.width = 1000;
        ui.height = 800;
        SimpleCube::instance();
        root = std::make_unique<Root>();
        resetHistory();
        accordionA = AccordionGroup();
    }
    void TearDown() override
    {
        root.reset();
        resetHistory();
        accordionA = AccordionGroup();
        GLGuiFrameTest::TearDown();
    }

    // A frame of a section drawn first in its window, opened by the frame before when `open`: the
    // accordion counter starts at -1 as in the object window.
    void sectionFrame(const std::function<void(int&)>& section)
    {
        frame([&] {
            int counter = -1;
            ImGui::SetNextItemOpen(true, ImGuiCond_Always);
            section(counter);
        });
    }

    History& history = History::instance();
    std::unique_ptr<Root> root;
};

} // namespace tav::test
