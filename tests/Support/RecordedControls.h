#pragma once

// The controls the GUI drew, looked up among the rectangles recorded while recordControlRects is
// on. The rectangles are kept until cleared, so a test clears them before the frames it asks about.

#include "OpenGL/Gui/ControlRects.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <string>

namespace tav::test {

// Whether the control was drawn since the rectangles were last cleared.
inline bool controlDrawn(const std::string& id) { return controlRects.count(id) != 0; }

// The middle of the control's rectangle; (-1, -1), and a failure, when it was not drawn.
inline ImVec2 controlCentre(const std::string& id)
{
    const auto found = controlRects.find(id);
    EXPECT_NE(found, controlRects.end()) << id;
    return found != controlRects.end() ? found->second.centre() : ImVec2(-1, -1);
}

} // namespace tav::test
