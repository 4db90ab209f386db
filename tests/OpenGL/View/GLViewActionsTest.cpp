// The view's release step on a real view whose G-buffer the test writes, so that its picks are the
// view's own: the state a press leaves (the code, the press pick, the interaction), then a release
// over an object or the background, and what the step leaves: the code in force, the interaction,
// the history, the objects and the menu.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "OpenGL/View/GLView.h"

#include "Communicate.h"
#include "Math/TransformFixtures.h"
#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/View/GBufferWriter.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/SceneFixtures.h"
#include "Scene/Tools/SDFTool/SDFToolFixtures.h"
#include "Support/ElementDoubles.h"
#include "Support/GLViewSuite.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tav::test {
namespace {

constexpr int ACTIONS_VIEW_WIDTH = 64, ACTIONS_VIEW_HEIGHT = 48;
const ivec2 AT_A(10, 10), AT_B(40, 30), AT_NOTHING(60, 4);

class GLViewActionsTest : public GLViewSuite<ACTIONS_VIEW_WIDTH, ACTIONS_VIEW_HEIGHT> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        OpenGLManager::instance().resetState();
        for (GLLayer* layer : {view->Layers.object, view->PickLayer.object, view->Transparent->Layers.object})
            writeLayer(*layer, 0, 0, ACTIONS_VIEW_WIDTH, ACTIONS_VIEW_HEIGHT, emptyPixel());
        view->camera.orientation = dmat3();
        view->camera.position = dvec3();
        view->setupCamera(true);
        view->focusLost = 0;
        view->pointerElsewhere = 0;
        view->interacting = 0;
        view->dragStarted = view->dragMoved = 0;
        view->linkSource = nullptr;
        view->componentDrag = 0;
        view->currentPick.reset();
        view->secondPick.reset();
        view->gesture.clear(false, true);
        view->componentPicks.clear();
        actionMode = ActionSticky;
        menuOpen = false;
        pointerState.settle();
        resetHistory();
        Scene::instance().clearScene(false);
    }

    void TearDown() override
    {
        for (Sculptor* sculptor : view->strokeState)
            delete sculptor;
        view->strokeState.clear();
        menuOpen = false;
        actions.current = saved.current;
        actions.selected = saved.selected;
        pointerState.settle();
        resetHistory();
        Scene::instance().clearScene(false);
    }

    // A tool under parent (the root for null) drawn at the pixel with the normal, and as the grabbable
    // handle of that number when it is not 0; answers its instance id.
    int32_t drawnAt(Tool* tool, const ivec2& at, Tool* parent = nullptr, const vec3& normal = vec3(0, 0, 1),
                    int32_t handle = 0)
    {
        Scene& scene = Scene::instance();
        (parent ? parent : scene.root.get())->addChild(tool);
        scene.rebuildInstances(false);
        const int32_t id = scene.toolIndex(tool);
        GBufferPixel pixel;
        pixel.ids = {handle ? id | HANDLE_ID : id, 0, 0, handle};
        pixel.normal[0] = normal.x;
        pixel.normal[1] = normal.y;
        pixel.normal[2] = normal.z;
        writeLayerPixel(*view->Layers, at, pixel);
        return id;
    }

    // Writes the tool's current instance id at the pixel again (ids follow the tree's order).
    void redraw(Tool* tool, const ivec2& at)
    {
        GBufferPixel pixel;
        pixel.ids = {Scene::instance().toolIndex(tool), 0, 0, 0};
        writeLayerPixel(*view->Layers, at, pixel);
    }

    void pointAt(const ivec2& at)
    {
        view->mouseX = at.x;
        view->mouseY = at.y;
    }

    // What a left press at the pixel leaves for the release: the code selected and in force, the
    // press pick, a started interaction and the first button held. The history starts here.
    void pressAt(int32_t code, const ivec2& at)
    {
        actions.selected = actions.current = code;
        pointAt(at);
        view->pick(view->currentPick, PickObject, nullptr);
        view->interacting = 1;
        pointerState.update(float(at.x), float(at.y), 1, 0, 0);
        pointerState.update(float(at.x), float(at.y), 1, 0, 0);
    }

    // A left press at the pixel as the press step takes it: the pick under the pointer, the first
    // button going down, the code's press.
    void pressThroughGestureStep(int32_t code, const ivec2& at)
    {
        actions.selected = actions.current = code;
        pointAt(at);
        view->pick(view->currentPick, PickObject, nullptr);
        pointerState.update(float(at.x), float(at.y), 0, 0, 0);
        pointerState.update(float(at.x), float(at.y), 1, 0, 0);
        view->updateGesture();
    }

    // The buttons go to (left, middle, right) at the pixel, then the release step runs.
    void releaseAt(const ivec2& at, uint8_t left = 0, uint8_t middle = 0, uint8_t right = 0)
    {
        pointAt(at);
        pointerState.update(float(at.x), float(at.y), left, middle, right);
        runViewAction(*view, false);
    }

    std::vector<std::string> historyNames() const
    {
        std::vector<std::string> names;
        for (const auto& command : History::instance().commands)
            names.push_back(command->name());
        return names;
    }

    Tool* addTool(const mat34& transform = mat34())
    {
        return new Tool(Shared<Element>(), transform, mat34(), Material());
    }

    ActStruct& actions = ActStruct::instance();
    History& history = History::instance();

private:
    struct {
        int32_t current, selected;
    } saved = {ActStruct::instance().current, ActStruct::instance().selected};
};

// ---- the small actions and the return to idle ----------------------------------------------------

TEST_F(GLViewActionsTest, AReleaseFinishesTheSmallActionsAndReturnsToTheSelectedAction)
{
    const struct {
        const char* what;
        int32_t code;
        ivec2 releasedAt;
        bool moved;
        std::vector<std::string> history; // after the step the press pushed
    } cases[] = {
        {"Move released unmoved", ActionObjectMove, AT_A, false, {"Objects Material"}},
        {"Move dragged", ActionObjectMove, AT_A, true, {"Objects Material", "Transform Objects"}},
        {"Rotate released unmoved", ActionObjectRotate, AT_A, false, {"Objects Material"}},
        // The press's step was not pushed (or was replaced): the user's step stays.
        {"Scale released unmoved without its step", ActionObjectScale, AT_A, false, {"Objects Material"}},
        {"Link over nothing", ActionLink, AT_NOTHING, false, {"Objects Material"}},
        {"Link onto itself", ActionLink, AT_A, false, {"Objects Material"}},
        {"Link", ActionLink, AT_B, false, {"Objects Material", "Link Objects"}},
        {"Rotation multiplier", ActionRotationMultiplier, AT_A, false, {"Objects Material", "Rotation Multiplier"}},
        {"Remove rotation constraint",
         ActionRemoveRotationConstraint,
         AT_A,
         false,
         {"Objects Material", "Constrain Rotation"}},
        {"Remove translation constraint",
         ActionRemoveTranslationConstraint,
         AT_A,
         false,
         {"Objects Material", "Constrain Translation"}},
        {"Draw pick section", ActionDrawPickSection, AT_B, false, {"Objects Material"}},
        {"Unlink of an unlinked object", ActionUnlink, AT_A, false, {"Objects Material"}},
        {"Orientation", ActionOrientation, AT_A, false, {"Objects Material"}},
    };
    for (const auto& c : cases) {
        SetUp();
        Tool* a = addTool();
        Tool* b = addTool();
        const int32_t idA = drawnAt(a, AT_A);
        drawnAt(b, AT_B);
        pressAt(c.code, AT_A);
        ASSERT_EQ(view->currentPick.tool, a) << c.what;
        // A step of the user's before the action, then the transform step a grab pushes.
        history.clearCommands();
        history.pushCommand(std::make_unique<CommandMaterialObjects>(idA, false, false));
        if (c.code == ActionObjectMove || c.code == ActionObjectRotate)
            history.pushCommand(std::make_unique<CommandTransformObjects>(idA, false, false, false));
        view->dragMoved = c.moved;
        actions.selected = ActionIdle; // the code the reset brings back
        releaseAt(c.releasedAt);
        EXPECT_EQ(historyNames(), c.history) << c.what;
        EXPECT_EQ(view->interacting, 0) << c.what;
        EXPECT_EQ(actions.current, ActionIdle) << c.what;
        TearDown();
    }
}

TEST_F(GLViewActionsTest, LinkingTwoMembersOfOneRingKeepsTheRing)
{
    Tool* a = addTool();
    Tool* b = addTool();
    Tool* c = addTool();
    drawnAt(a, AT_A);
    drawnAt(b, AT_B);
    Scene::instance().root->addChild(c);
    a->link(b);
    b->link(c);
    Scene::instance().rebuildInstances(false);
    history.clearCommands();
    pressAt(ActionLink, AT_A);
    releaseAt(AT_B);
    EXPECT_TRUE(sameRing({a, b, c})) << "exchanging the successors of a and b would split the ring";
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(actions.current, ActionLink);

    // Two rings join, and one undo parts them as they were.
    Tool* d = addTool();
    Tool* e = addTool();
    Scene::instance().root->addChild(d);
    drawnAt(e, AT_NOTHING);
    d->link(e);
    history.clearCommands();
    pressAt(ActionLink, AT_A);
    releaseAt(AT_NOTHING);
    EXPECT_TRUE(sameRing({a, b, c, d, e}));
    history.moveTo(-1);
    EXPECT_TRUE(sameRing({a, b, c}));
    EXPECT_TRUE(sameRing({d, e}));
    EXPECT_EQ(a->linkNext, b);
    EXPECT_EQ(d->linkNext, e);
}

TEST_F(GLViewActionsTest, SetParentKeepsTheWorldPlacementAndOverNothingGoesToTheTop)
{
    Tool* holder = addTool(transform(dmat3Multiply(rotationZ(0.6), scale(2, 1, 1)), dvec3(1, 2, 0)));
    Scene::instance().root->addChild(holder);
    Tool* moved = addTool(transform(rotationX(0.3), dvec3(0, 1, 3)));
    drawnAt(moved, AT_A, holder);
    Tool* target = addTool(transform(rotationZ(-1.1), dvec3(4, 0, 0)));
    drawnAt(target, AT_B);
    const mat34 world = moved->worldMatrix();

    Tool* top = Scene::instance().root.get();
    const std::pair<ivec2, Tool*> releases[] = {{AT_B, target}, {AT_NOTHING, top}, {AT_A, top}};
    for (const auto& [at, parent] : releases) {
        Scene::instance().rebuildInstances(false);
        redraw(moved, AT_A);
        redraw(target, AT_B);
        history.clearCommands();
        pressAt(ActionSetParent, AT_A);
        releaseAt(at);
        EXPECT_EQ(moved->Parent, parent);
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(moved->worldMatrix().m[i], world.m[i], 1e-9) << "world element " << i;
        EXPECT_EQ(historyNames(), std::vector<std::string>{"Change Parent"});
        EXPECT_EQ(actions.current, ActionSetParent) << "the selected action again";
    }
}

TEST_F(GLViewActionsTest, TheCounterConstraintStoresTheOppositeAxisInTheObjectsFrame)
{
    Tool* turned = addTool(transform(dmat3Multiply(rotationZ(0.7), scale(3, 1, 0.5)), dvec3(0, 0, 1)));
    turned->pivot = transform(rotationX(0.4), dvec3());
    drawnAt(turned, AT_A, nullptr, vec3(0.6f, 0.0f, 0.8f));
    vec3 axes[2];
    for (int counter = 0; counter < 2; ++counter) {
        history.clearCommands();
        const vec3 before = turned->rotationConstraint;
        pressAt(counter ? ActionCounterConstrainRotation : ActionConstrainRotation, AT_A);
        releaseAt(AT_A);
        axes[counter] = turned->rotationConstraint;
        EXPECT_EQ(historyNames(), std::vector<std::string>{"Constrain Rotation"});
        history.moveTo(-1);
        EXPECT_EQ(turned->rotationConstraint, before) << "undone";
        history.moveTo(0);
    }
    EXPECT_NEAR(length(axes[0]), 1.0f, 1e-5f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(axes[1][i], -axes[0][i]);

    history.clearCommands();
    pressAt(ActionConstrainTranslation, AT_A);
    releaseAt(AT_A);
    EXPECT_EQ(turned->translationConstraint, axes[0]);

    // A pivot flattened to nothing gives no axis: no NaN is stored and no step is left.
    turned->pivot = transform(scale(1, 0, 1), dvec3());
    Scene::instance().rebuildInstances(false);
    redraw(turned, AT_A);
    turned->rotationConstraint = vec3(1, 0, 0);
    history.clearCommands();
    pressAt(ActionConstrainRotation, AT_A);
    releaseAt(AT_A);
    EXPECT_EQ(turned->rotationConstraint, vec3(1, 0, 0));
    EXPECT_EQ(history.count(), 0);
}

TEST_F(GLViewActionsTest, OrientationTurnsTheCameraFacingBitsOnOrOff)
{
    Tool* tool = addTool();
    drawnAt(tool, AT_A);
    const struct {
        uint16_t before, after;
    } cases[] = {{0x00, 0x80}, {0x80, 0x00}, {0x40, 0x80}, {0xC0, 0x80}};
    for (const auto& c : cases) {
        tool->flags = uint16_t((tool->flags & ~Tool::FlagCameraFacing) | c.before);
        pressAt(ActionOrientation, AT_A);
        releaseAt(AT_A);
        EXPECT_EQ(tool->flags & Tool::FlagCameraFacing, c.after) << "from " << c.before;
    }
}

// A press on the grabbable handle of an SDF primitive's component keeps the primitive; the release
// records it as it was at the press when the drag moved, and leaves no step otherwise.
TEST_F(GLViewActionsTest, TransformDragsOfSDFComponentsRecordThePrimitive)
{
    SDFTool* sdf = newSDFTool();
    drawnAt(sdf, AT_A, nullptr, vec3(0, 0, 1), 0x100);
    for (const bool moved : {true, false}) {
        history.clearCommands();
        const float pressed = sdf->primitive.shapeParam;
        pressThroughGestureStep(ActionObjectMove, AT_A);
        ASSERT_EQ(view->currentPick.handle, 0x100);
        EXPECT_EQ(view->interacting, 1);
        EXPECT_EQ(history.count(), 0) << "the component's drag records itself at the release";
        sdf->primitive.shapeParam += 0.5f;
        view->dragMoved = moved;
        releaseAt(AT_A);
        EXPECT_EQ(historyNames(), moved ? std::vector<std::string>{"SDF Parameters"} : std::vector<std::string>{});
        if (moved) {
            history.moveTo(-1);
            EXPECT_EQ(sdf->primitive.shapeParam, pressed) << "undone to the primitive of the press";
        }
    }
}

// ---- the object menu, the pointer and the reset --------------------------------------------------

TEST_F(GLViewActionsTest, ARightReleaseWhileNavigatingOpensTheMenuOfTheObjectUnderThePointer)
{
    Tool* tool = addTool();
    drawnAt(tool, AT_A);
    QSignalSpy menus(&Communicate::instance(), &Communicate::openMenu);
    for (const ivec2& at : {AT_A, AT_NOTHING}) {
        menuOpen = false;
        actions.selected = ActionObjectMove;
        actions.current = ActionNavigate;
        view->interacting = 1;
        pointAt(at);
        pointerState.update(float(at.x), float(at.y), 0, 0, 1);
        releaseAt(at);
        EXPECT_EQ(actions.current, ActionObjectMove);
        EXPECT_EQ(view->interacting, 0);
    }
    ASSERT_EQ(menus.count(), 1) << "over the object only";
    EXPECT_EQ(menus.at(0).at(0).value<void*>(), static_cast<void*>(tool));
    EXPECT_EQ(menuPick.tool, tool);

    // While the menu is open a release does nothing.
    menuOpen = true;
    pressAt(ActionLink, AT_A);
    releaseAt(AT_A);
    EXPECT_EQ(view->interacting, 1);
}

TEST_F(GLViewActionsTest, OnlyAReleaseInsideTheViewOrAForcedOneActs)
{
    Tool* a = addTool();
    drawnAt(a, AT_A);
    pressAt(ActionUnlink, AT_A);
    releaseAt(ivec2(ACTIONS_VIEW_WIDTH + 5, 10));
    EXPECT_EQ(view->interacting, 1) << "released outside";
    runViewAction(*view, true);
    EXPECT_EQ(view->interacting, 0) << "forced";
    EXPECT_EQ(actions.current, ActionUnlink);

    // Sticky, with the first button held, a right release keeps the action running.
    pressAt(ActionObjectMove, AT_A);
    releaseAt(AT_A, 1, 0, 0);
    pointerState.update(float(AT_A.x), float(AT_A.y), 1, 0, 1);
    releaseAt(AT_A, 1, 0, 0);
    EXPECT_EQ(view->interacting, 1);
    EXPECT_EQ(actions.current, ActionObjectMove);
}

TEST_F(GLViewActionsTest, ASculptReleaseEndsEveryCopysStrokeInOneCall)
{
    auto* recorder = new StrokeRecordingElement();
    Tool* sculpted = new Tool(Shared<Element>(recorder), mat34(), mat34(), Material());
    drawnAt(sculpted, AT_A);
    pressAt(ActionAdd, AT_A);
    ASSERT_TRUE(view->currentPick.hit);
    for (int copy = 0; copy < 3; ++copy) {
        auto* sculptor = new Sculptor();
        sculptor->begin();
        sculptor->points.emplace_back();
        view->strokeState.push_back(sculptor);
        ViewPick pick = view->currentPick;
        pick.screenX = copy;
        view->componentPicks.push_back(pick);
    }
    releaseAt(AT_A);
    ASSERT_EQ(recorder->strokeCalls.size(), 1u);
    const std::vector<Sculptor>& strokes = recorder->strokeCalls[0];
    ASSERT_EQ(strokes.size(), 3u);
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_TRUE(strokes[size_t(copy)].isEnd());
        ASSERT_EQ(strokes[size_t(copy)].points.size(), 2u);
        EXPECT_EQ(strokes[size_t(copy)].points[1].pixel.x, float(copy)) << "its own copy's last pick";
    }
    EXPECT_TRUE(view->strokeState.empty());
    EXPECT_EQ(view->interacting, 0);
    EXPECT_EQ(actions.current, ActionAdd);
}

} // namespace
} // namespace tav::test
