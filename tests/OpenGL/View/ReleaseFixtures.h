#pragma once

// The release step of the view's object actions on a real view whose G-buffer the test writes:
// objects drawn at chosen pixels, the state a left press leaves (the code, the press pick, a
// started interaction, the first button held), then the release at a pixel and the history it
// leaves. Built on the press fixture (its Tool box, scene and history kept clean around each
// test); the creation mode starts as a ready Tool box tool.

#include "OpenGL/Input/PointerState.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/View/PressFixtures.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/History/SceneHistory.h"

#include <string>
#include <vector>

namespace tav::test {

const ivec2 AT_PRESSED(10, 10), AT_RELEASED(40, 30), AT_NOTHING(60, 4);

// A plain tool at the transform carrying the element, or without one a unit cube mesh from its
// corner at the origin.
inline Tool* meshTool(const mat34& transform = mat34(), Element* element = nullptr)
{
    return new Tool(Shared<Element>(element ? element : buildMesh(cube()).release()), transform, mat34(), Material());
}

class ReleaseViewFixture : public PressViewFixture {
protected:
    void SetUp() override
    {
        PressViewFixture::SetUp();
        view->focusLost = 0;
        view->pointerElsewhere = 0;
        view->dragStarted = view->dragMoved = 0;
        view->dragPixels = ivec2();
        view->linkSource = nullptr;
        view->componentDrag = 0;
        view->placementBaseTransform = mat34();
        view->placementTransform = mat34();
        view->paintPlacements.clear();
        actionMode = ActionSticky;
        menuOpen = false;
        creationMode = CreationReadyTool;
        // A test may run the fixture's set-up again after its tear-down took the box out.
        toolViewsByKind[ToolViewTool] = &box;
    }

    void TearDown() override
    {
        creationMode = savedCreationMode;
        PressViewFixture::TearDown();
    }

    // The tool under the parent (the root for null) drawn at the pixel with the normal; answers
    // its instance id.
    int32_t drawnAt(Tool* tool, const ivec2& at, Tool* parent = nullptr, const vec3& normal = vec3(0, 0, 1))
    {
        const int32_t id = addToScene(tool, parent);
        GBufferPixel pixel;
        pixel.ids = {id, 0, 0, 0};
        pixel.normal[0] = normal.x;
        pixel.normal[1] = normal.y;
        pixel.normal[2] = normal.z;
        writeLayerPixel(*view->Layers, at, pixel);
        return id;
    }

    // What a left press at the pixel leaves for the release: the code selected and in force, the
    // press pick, a started interaction and the first button held. The history starts here.
    void pressAt(int32_t code, const ivec2& at)
    {
        History::instance().clearCommands();
        actions.selected = actions.current = code;
        moveMouse(at);
        view->pick(view->currentPick, PickObject, nullptr);
        // The copy the transform actions' press keeps; the other releases pick their own.
        view->secondPick = view->currentPick;
        view->interacting = 1;
        pointerState.update(float(at.x), float(at.y), 1, 0, 0);
        pointerState.update(float(at.x), float(at.y), 1, 0, 0);
    }

    // The first button goes up at the pixel, then the release step runs.
    void releaseAt(const ivec2& at)
    {
        moveMouse(at);
        pointerState.update(float(at.x), float(at.y), 0, 0, 0);
        runViewAction(*view, false);
    }

    History& history = History::instance();

private:
    int32_t savedCreationMode = creationMode;
};

} // namespace tav::test
