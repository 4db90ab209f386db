#pragma once

// A real view whose G-buffer the test writes, for the press and drag steps: objects drawn at
// chosen pixels (so picks read their real ids, tools and transforms), the pointer's buttons and
// position, the Tool box's tool, and a clean history, scene and action state around each test.

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/View/GBufferWriter.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/SceneFixtures.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/ToolTreeCheck.h"
#include "Support/GLViewSuite.h"

#include <gtest/gtest.h>

#include <string>

namespace tav::test {

constexpr int PRESS_VIEW_WIDTH = 64, PRESS_VIEW_HEIGHT = 48;
const ivec2 PRESS_MOUSE(30, 20);

class PressViewFixture : public GLViewSuite<PRESS_VIEW_WIDTH, PRESS_VIEW_HEIGHT> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        OpenGLManager::instance().resetState();
        for (GLLayer* layer : {view->Layers.object, view->PickLayer.object, view->Transparent->Layers.object})
            writeLayer(*layer, 0, 0, PRESS_VIEW_WIDTH, PRESS_VIEW_HEIGHT, emptyPixel());
        Scene::instance().clearScene(false);
        moveMouse(PRESS_MOUSE);
        pointerState = PointerState();
        pointerState.current = pointerState.previous = vec2(float(PRESS_MOUSE.x), float(PRESS_MOUSE.y));
        view->interacting = 0;
        view->insertionLevel = InsertIntoChild;
        view->transformFrame = ObjectFrame;
        view->transformMode = TransformObject;
        view->mirrorSymmetry = {};
        view->rotationSymmetry = {};
        view->symmetryTransforms = {mat34()};
        view->copyPickLayer = 1;
        view->currentPick.reset();
        view->secondPick.reset();
        view->transformPick.reset();
        view->actionObjects.clear();
        view->addedObjects.clear();
        view->strokeState.clear();
        view->gesture.clear(false, true);
        view->camera.orientation = dmat3();
        view->camera.position = dvec3();
        view->camera.scale = 1.0;
        view->camera.mode = 0;
        view->cameraMode = 0;
        view->setupCamera(true);
        uiOptions = {};
        actions.selected = ActionObjectMove;
        actions.current = ActionObjectMove;
        resetHistory();
    }

    void TearDown() override
    {
        EXPECT_EQ(checkToolTree(*Scene::instance().root), "");
        actions.current = saved.current;
        actions.selected = saved.selected;
        brushSize = saved.brushSize;
        uiOptions = {};
        pointerState = PointerState();
        box.activeTool = nullptr;
        toolViewsByKind.erase(ToolViewTool);
        Scene::instance().clearScene(false);
        resetHistory();
    }

    void moveMouse(const ivec2& at)
    {
        view->mouseX = at.x;
        view->mouseY = at.y;
    }

    // The tool under the parent (the root without one), its instances rebuilt; answers its id.
    int32_t addToScene(Tool* tool, Tool* parent = nullptr)
    {
        Scene& scene = Scene::instance();
        (parent ? parent : static_cast<Tool*>(scene.root.get()))->addChild(tool);
        scene.rebuildInstances(false);
        return scene.toolIndex(tool);
    }

    // The instance drawn at the pixel with the window depth.
    void drawPixel(int32_t id, const ivec2& at, float depth = 0.5f)
    {
        GBufferPixel pixel;
        pixel.ids = {id, 0, 0, 0};
        pixel.depth = depth;
        writeLayerPixel(*view->Layers, at, pixel);
    }

    // The tool added and drawn under the pointer; answers its id.
    int32_t drawnUnderPointer(Tool* tool, Tool* parent = nullptr)
    {
        const int32_t id = addToScene(tool, parent);
        drawPixel(id, PRESS_MOUSE);
        return id;
    }

    // The press pick as the pick pass makes it under the pointer.
    ViewPick& pickUnderPointer() { return view->pick(view->currentPick, PickObject, nullptr); }

    // The Tool box holds the tool.
    void giveToolBox(Tool* tool) { box.activeTool = tool; }

    // The names of the members of the newest history entry, a group.
    std::vector<std::string> lastGroupMembers() const
    {
        std::vector<std::string> names;
        const auto* group = dynamic_cast<const SuperCommand*>(History::instance().last());
        if (group)
            for (const auto& command : group->commands)
                names.push_back(command->name());
        return names;
    }

    ActStruct& actions = ActStruct::instance();
    ToolView box{true, ToolViewTool};

private:
    struct {
        int32_t current, selected;
        float brushSize;
    } saved = {ActStruct::instance().current, ActStruct::instance().selected, brushSize};
};

} // namespace tav::test
