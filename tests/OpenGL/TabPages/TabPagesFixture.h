#pragma once

// The tab pages drawn on a headless GUI, in a 180-pixel panel as "wTools" holds them, with the
// shared GL context current for the tool boxes and a main view of the test's own. The tabs, the
// brush and paint settings, the action and the view's settings are put back afterwards. Items are
// found by a sweep of the pointer down one column of the page, or where the controls' recorded
// rectangles put them; Enter, for a typed value, is key FIELD_ENTER_KEY.

#include "KeyboardState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Input/PaintSettings.h"
#include "OpenGL/TabPages/TabPages.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "PlatformKeyboard.h"
#include "Scene/Base/BrushProperties.h"
#include "Support/GLGuiFrameFixture.h"
#include "Support/GuiWindows.h"
#include "Support/RecordedControls.h"
#include "Support/SavedValues.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace tav::test {

constexpr float PAGE_PANEL_HEIGHT = 800.0f;
constexpr int FIELD_ENTER_KEY = 13;

class TabPagesTest : public GLGuiFrameTest {
protected:
    void SetUp() override
    {
        GLGuiFrameTest::SetUp();
        ImGui::GetIO().KeyMap[ImGuiKey_Enter] = FIELD_ENTER_KEY;
        recordControlRects = true;
        controlRects.clear();
        UI& ui = UI::instance();
        for (uiImageButton* tab : tabs())
            saved.keep(tab->checked);
        for (bool* setting : {&ui.UseColor->checked, &ui.colorR->checked, &ui.lightR->checked})
            saved.keep(*setting);
        saved.keep(brushSize);
        saved.keep(paintMaterial);
        saved.keep(paintChannels);
        saved.keep(paintColorMask);
        saved.keep(paintLightMask);
        saved.keep(actionMode);
        saved.keep(mainView);
        mainView = &view;
        uiActionQueue.clear();
    }
    void TearDown() override
    {
        saved.restore();
        releaseKeys();
        uiActionQueue.clear();
        recordControlRects = false;
        controlRects.clear();
        GLGuiFrameTest::TearDown();
    }

    static std::array<uiImageButton*, 6> tabs()
    {
        UI& ui = UI::instance();
        return {ui.CreateTab, ui.RenderTab, ui.ShadersTab, ui.AnimateTab, ui.PhysicsTab, ui.HistoryTab};
    }
    // Only this tab checked (none for null), without the group's notification.
    static void showOnly(uiButton* tab)
    {
        for (uiImageButton* each : tabs())
            each->checked = each == tab;
    }

    void pageFrame()
    {
        frame([] { drawTabPages(GUI_BASE_WINDOW_FLAGS); }, pageSize);
    }
    // The text the page rendered in one frame.
    std::string pageText()
    {
        std::string text;
        frame(
            [&] {
                ImGui::LogToBuffer();
                drawTabPages(GUI_BASE_WINDOW_FLAGS);
                text = ImGui::GetCurrentContext()->LogBuffer.c_str();
                ImGui::LogFinish();
            },
            pageSize);
        return text;
    }

    // The page's child window ("tTabCreate" ...; "" for the empty page).
    static ImGuiWindow* pageWindow(const std::string& title)
    {
        return findGuiWindow("Panel/", {"/tTabsContent_", "/" + title + "_"});
    }
    ImGuiID itemId(const char* label) const { return ImHashStr(label, 0, pageWindow(shownPage)->ID); }
    // A drag field's item: the field pushes its label and its component's number.
    ImGuiID dragId(const char* label) const
    {
        const int component = 0;
        return ImHashData(&component, sizeof(component), itemId(label));
    }
    // A toolbar button's item: the button pushes its address, then draws its label.
    ImGuiID buttonId(const uiTextButton* button) const
    {
        const void* address = button;
        const ImGuiID seed = ImHashData(&address, sizeof(address), pageWindow(shownPage)->ID);
        return ImHashStr((button->text.empty() ? button->name : button->text).c_str(), 0, seed);
    }

    // The items hovered as the pointer moves down the column at x in steps of 3 pixels, one frame
    // each, from the top: each with the middle of the heights at which it was hovered.
    struct HoveredItem {
        ImGuiID id;
        ImVec2 centre;
    };
    std::vector<HoveredItem> sweepColumn(float x)
    {
        std::vector<HoveredItem> items;
        std::vector<int> counts;
        for (float y = 1; y < pageSize.y; y += 3) {
            pointer = ImVec2(x, y);
            pageFrame();
            const ImGuiID hovered = ImGui::GetCurrentContext()->HoveredId;
            if (!hovered)
                continue;
            if (items.empty() || items.back().id != hovered) {
                items.push_back({hovered, ImVec2(x, 0)});
                counts.push_back(0);
            }
            items.back().centre.y += y;
            ++counts.back();
        }
        for (size_t i = 0; i < items.size(); ++i)
            items[i].centre.y /= float(counts[i]);
        pointer = ImVec2(-1, -1);
        return items;
    }
    // The middle of the item hovered `after` items below the one with this id in the sweep (0 for
    // that one itself).
    static ImVec2 itemBelow(const std::vector<HoveredItem>& items, ImGuiID id, size_t after = 0)
    {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].id == id) {
                EXPECT_LT(i + after, items.size());
                return i + after < items.size() ? items[i + after].centre : ImVec2(-1, -1);
            }
        ADD_FAILURE() << "no item " << id << " in the sweep";
        return ImVec2(-1, -1);
    }

    // Presses and releases the left button at a point, a frame each, with the pointer moved there
    // first.
    void clickAt(ImVec2 at)
    {
        pointer = at;
        pageFrame();
        down = true;
        pageFrame();
        down = false;
        pageFrame();
    }

    // A frame whose drawn controls alone are in controlRects.
    void recordedFrame()
    {
        controlRects.clear();
        pageFrame();
    }
    // Two frames lay the page out, recording its controls, and let it be hovered; then a left click
    // on the control.
    void clickControl(const std::string& id)
    {
        recordedFrame();
        pageFrame();
        ASSERT_TRUE(controlDrawn(id)) << id;
        clickAt(controlRects.at(id).centre());
    }
    // Presses and releases the right button at a point, a frame each, with the pointer moved there
    // first.
    void rightClickAt(ImVec2 at)
    {
        ImGuiIO& io = ImGui::GetIO();
        pointer = at;
        pageFrame();
        io.MouseDown[1] = true;
        pageFrame();
        io.MouseDown[1] = false;
        pageFrame();
    }
    // Types the text into the field at the point and presses Enter. A click with Control held opens
    // a drag field's text; a plain click an input field's.
    void typeInto(ImVec2 at, const std::string& text, bool control = true)
    {
        ImGuiIO& io = ImGui::GetIO();
        pointer = at;
        // Long after the last press: no double click.
        frameSeconds = 1;
        pageFrame();
        frameSeconds = 1.0 / 60.0;
        io.KeyCtrl = control;
        down = true;
        pageFrame();
        down = false;
        io.KeyCtrl = false;
        pageFrame();
        for (const char c : text)
            io.AddInputCharacter(c);
        pageFrame();
        io.KeysDown[FIELD_ENTER_KEY] = true;
        pageFrame();
        io.KeysDown[FIELD_ENTER_KEY] = false;
        pageFrame();
        pointer = ImVec2(-1, -1);
    }
    // Drags a field `pixels` to the right from the point with the keys held, which set its speed.
    // The keys are held after the press, as Control at the press types into the field instead.
    void dragBy(ImVec2 from, float pixels, bool control, bool shift)
    {
        pointer = from;
        // Long after the last press: no double click.
        frameSeconds = 1;
        pageFrame();
        frameSeconds = 1.0 / 60.0;
        down = true;
        pageFrame();
        holdKeys(control, shift);
        pointer.x += pixels;
        pageFrame();
        down = false;
        pageFrame();
        releaseKeys();
        pageFrame();
    }

    static void holdKeys(bool control, bool shift)
    {
        setPlatformKey(KeyControl, control);
        setPlatformKey(KeyShift, shift);
        keyboardState.poll();
        ImGui::GetIO().KeyCtrl = control;
        ImGui::GetIO().KeyShift = shift;
    }
    static void releaseKeys() { holdKeys(false, false); }

    GLView view;
    // The page the item ids are taken in, and the panel the pages are drawn in.
    std::string shownPage = "tTabCreate";
    ImVec2 pageSize = ImVec2(180, PAGE_PANEL_HEIGHT);
    // What the suites change, put back after each test; a suite keeps its own values here too.
    SavedValues saved;
};

} // namespace tav::test
