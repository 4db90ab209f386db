#pragma once

// The five tool boxes of the toolbar tree with their real views, empty at the start and the end of
// each test, over the real history; the custom tools emptied, the creation mode 0, no key held.
// Tools left in the boxes at the end are destroyed, so the scene test's count of live tools shows
// a leak or a tool freed twice.

#include "KeyboardState.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "Scene/Base/Action.h"
#include "Scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {

class ToolBoxTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        savedAction = ActStruct::instance().current;
        // Other suites make tool views of their own that take the table's entries over.
        for (uiToolBox* box : UI::instance().toolBoxes)
            toolViewsByKind[box->view->kind] = box->view;
        emptyBoxes();
    }

    void TearDown() override
    {
        emptyBoxes();
        ActStruct::instance().current = savedAction;
        SceneTest::TearDown();
    }

    static void emptyBoxes()
    {
        for (uiToolBox* box : UI::instance().toolBoxes) {
            ToolView& view = *box->view;
            delete view.activeTool;
            view.activeTool = nullptr;
            view.camera = ViewCamera();
            view.changed = false;
            view.dragCommandPushed = false;
            view.pendingRenders = 0;
            box->highlight = view.kind == ToolViewTool;
            box->pendingOpen = 0;
            for (uiImageButton* button : box->buttons)
                button->checked = false;
        }
        for (ToolBoxSlot* slot : {&mainToolSlot, &itemToolSlot, &axisToolSlot, &sectionToolSlot})
            *slot = ToolBoxSlot();
        ToolsPanel::instance().clearCustomTools();
        creationMode = 0;
        currentToolView = nullptr;
        keyboardState.clear();
    }

    static ToolView& boxView(int32_t kind) { return *toolViewOfKind(kind); }
    static uiToolBox* boxOf(int32_t kind)
    {
        for (uiToolBox* box : UI::instance().toolBoxes)
            if (box->view->kind == kind)
                return box;
        return nullptr;
    }
    static const std::deque<ToolView*>& customTools() { return ToolsPanel::instance().customTools.entries; }

    // The display names of the members of the newest history entry, a group.
    std::vector<std::string> lastGroupMembers() const
    {
        std::vector<std::string> names;
        if (const auto* group = dynamic_cast<const SuperCommand*>(history.last()))
            for (const auto& member : group->commands)
                names.push_back(member->name());
        return names;
    }

    int32_t savedAction = 0;
};

} // namespace tav::test
