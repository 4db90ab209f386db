#pragma once

// A GUI context of its own with a built font atlas, so GUI frames run without a window or GL. Each
// frame sets the GUI frame state the toolbar's widgets read, as the in-view GUI does: the pointer,
// the left button now and at the previous frame, and the running time. The program-wide GUI flags
// are put back afterwards. Each test starts after one empty frame of the panel window.

#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "Scene/Base/Action.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <functional>

namespace tav::test {

// A GUI context of its own, made current, with a display of the given size and its font atlas
// built, so that GUI frames run without a window or GL.
inline ImGuiContext* createHeadlessGui(ImVec2 displaySize)
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = displaySize;
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    return context;
}

class GuiFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = createHeadlessGui(ImVec2(1000, 800));
        resetGuiFlags();
        savedAction = ActStruct::instance().selected;
        // The panel exists from here on: a window is hovered only from its second frame.
        frame([] {});
    }
    void TearDown() override
    {
        ImGui::DestroyContext(context);
        resetGuiFlags();
        ActStruct::instance().selected = savedAction;
    }

    static void resetGuiFlags()
    {
        uiMouseDown = uiMouseDownPrevious = uiVrActive = false;
        uiFrameTime = 0.0;
        actionsBlocked = false;
        tooltipsEnabled = true;
        closePopupRequest = false;
        currentActionGroup = nullptr;
    }

    // One frame with one window at the top left, of the given size and without padding, whose body
    // runs `body`, with the pointer at `pointer` and the left button `down`. The time advances by
    // `frameSeconds` first.
    void frame(const std::function<void()>& body, ImVec2 windowSize = ImVec2(400, 600))
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = float(frameSeconds);
        io.MousePos = pointer;
        io.MouseDown[0] = down;
        uiFrameTime += frameSeconds;
        uiMouseDownPrevious = uiMouseDown;
        uiMouseDown = down;
        ImGui::NewFrame();
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(windowSize);
        ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoDecoration);
        body();
        ImGui::End();
        ImGui::PopStyleVar();
        ImGui::Render();
    }

    // Whether the last frame drew a vertex in this packed colour.
    static bool drewColour(ImU32 colour)
    {
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l)
            for (const ImDrawVert& vertex : data->CmdLists[l]->VtxBuffer)
                if (vertex.col == colour)
                    return true;
        return false;
    }

    // A tooltip was shown in the last frame.
    static bool tooltipShown()
    {
        const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
        return tooltip && tooltip->Active;
    }

    ImGuiContext* context = nullptr;
    ImVec2 pointer = ImVec2(-1, -1);
    bool down = false;
    double frameSeconds = 1.0 / 60.0;
    int32_t savedAction = 0;
};

} // namespace tav::test
