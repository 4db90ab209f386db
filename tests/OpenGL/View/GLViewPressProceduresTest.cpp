// The press procedures on a real view's picks: Add Bones makes one bone per symmetry copy under
// one transform command, Split Bone inserts a bone where the press lies between a bone and its
// parent bone (or refuses, leaving no step), Copy-Transform Objects makes the copy the pressed
// object; each undoes in one step. The grab's three branches, and its grab of a spline's control
// point.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "OpenGL/View/PressFixtures.h"

#include "Math/TransformFixtures.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Curve/CurveFixtures.h"
#include "Scene/Elements/Curve/Spline.h"
#include "Scene/ParameterCommands.h"
#include "Scene/SceneFixtures.h"
#include "Scene/ToolTreeState.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <vector>

namespace tav::test {
namespace {

class GLViewPressProceduresTest : public PressViewFixture {
protected:
    static Bone* newBone(const mat34& transform = mat34()) { return new Bone(transform, mat34(), Material()); }

    // The transform command among the newest group's members, or null.
    static CommandTransformObjects* transformCommandOfLastGroup()
    {
        const auto* group = dynamic_cast<const SuperCommand*>(History::instance().last());
        if (!group)
            return nullptr;
        CommandTransformObjects* found = nullptr;
        for (const auto& command : group->commands)
            if (auto* transform = dynamic_cast<CommandTransformObjects*>(command.get()))
                found = transform;
        return found;
    }

    static void expectSameMatrix(const mat34& actual, const mat34& expected, const std::string& what)
    {
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " element " << i;
    }
};

TEST_F(GLViewPressProceduresTest, AddBonesMakesOneBonePerSymmetryCopyUnderOneTransformCommand)
{
    Bone* pressed = newBone();
    drawnUnderPointer(pressed);
    ASSERT_TRUE(pickUnderPointer().hit);
    Bone boxBone{mat34(), mat34(), Material()};
    giveToolBox(&boxBone);
    view->symmetryTransforms = {mat34(), toMat34(rotationY(2.0943951)), toMat34(rotationY(-2.0943951))};
    actions.current = ActionInsert;
    const int32_t entries = History::instance().count();
    const std::vector<ToolState> before = treeState(*Scene::instance().root);

    view->addBones();

    ASSERT_EQ(pressed->children.size(), 3u) << "one bone per symmetry copy, under the pressed instance";
    for (Tool* bone : pressed->children)
        EXPECT_TRUE(bone->isBone());
    EXPECT_EQ(actions.current, 107);
    EXPECT_EQ(History::instance().count(), entries + 1) << "one step";
    EXPECT_EQ(History::instance().last()->name(), "Add Bones");
    const CommandTransformObjects* transform = transformCommandOfLastGroup();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->objects, std::vector<Tool*>(pressed->children.begin(), pressed->children.end()));
    EXPECT_EQ(view->actionObjects, transform->objects) << "the drag moves the new bones";

    History::instance().undoLast();
    EXPECT_EQ(treeState(*Scene::instance().root), before) << "one undo leaves the tree as it was";
}

// A parent bone at the identity (end radius 0.5) and a child bone two units along x at half its
// scale (end radius 0.25). The inserted bone lies at s times the child's offset with a radius from
// 0.5 at s = 0 towards 0.25 at s = 1; the child keeps its place in the world.
TEST_F(GLViewPressProceduresTest, SplitBoneInsertsABoneWherethePressLiesAndTheChildKeepsItsPlace)
{
    const struct {
        const char* name;
        dvec3 press;
        double s;
    } cases[] = {
        {"at the parent end", dvec3(0, 0, 0), 0.0},
        {"half way, off the axis", dvec3(1, 0.4, 0), 0.5 + 0.4 / 2.0 * -0.25 / 2.0},
        {"beyond the child end", dvec3(3, 0, 0), 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene::instance().clearScene(false);
        resetHistory();
        Bone* parent = newBone();
        addToScene(parent);
        Bone* child = newBone(toMat34(diagonalMatrix3d(0.5), dvec3(2, 0, 0)));
        drawnUnderPointer(child, parent);
        ASSERT_TRUE(pickUnderPointer().hit);
        ASSERT_EQ(view->currentPick.parentTool, parent);
        view->currentPick.position = c.press;
        const mat34 childWorld = child->worldMatrix();
        const int32_t entries = History::instance().count();
        const std::vector<ToolState> before = treeState(*Scene::instance().root);

        ASSERT_TRUE(view->splitBone());

        ASSERT_EQ(parent->children.size(), 1u);
        Tool* inserted = parent->children.front();
        ASSERT_NE(inserted, child);
        EXPECT_TRUE(inserted->isBone());
        EXPECT_EQ(child->Parent, inserted);
        const mat34 N = inserted->localMatrix();
        expectNear(N.translation(), dvec3(2.0 * c.s, 0, 0), 1e-12, "inserted at s");
        EXPECT_NEAR(0.5 * matrixUniformScale(N.linear()), 0.5 + (0.25 - 0.5) * c.s, 1e-12) << "its end radius";
        expectSameMatrix(child->worldMatrix(), childWorld, "the child's world matrix");
        EXPECT_EQ(view->addedObjects, std::vector<Tool*>{inserted});
        EXPECT_EQ(view->actionObjects, view->addedObjects);
        EXPECT_EQ(actions.current, 107);
        EXPECT_EQ(view->interacting, 1);
        EXPECT_EQ(History::instance().count(), entries + 1) << "one step";
        EXPECT_EQ(History::instance().last()->name(), "Split Bone");

        History::instance().undoLast();
        EXPECT_EQ(treeState(*Scene::instance().root), before) << "one undo gives the tree before";
    }
}

// Nothing to split refuses and leaves the history and the action as they were: no group, and no
// 107 drag over an empty list of objects.
TEST_F(GLViewPressProceduresTest, SplitBoneWithoutABoneToSplitRefusesAndLeavesNoStep)
{
    const struct {
        const char* name;
        bool parentIsBone;
        mat34 childLocal;
    } cases[] = {
        {"the parent is no bone", false, translationTransform(dvec3(2, 0, 0))},
        {"the child at its parent's place", true, mat34()},
        {"the child's end sphere inside the parent's", true, toMat34(diagonalMatrix3d(0.5), dvec3(0.2, 0, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene::instance().clearScene(false);
        resetHistory();
        Tool* parent = c.parentIsBone ? newBone() : newTool(elementOfKind(ElementKindMesh));
        addToScene(parent);
        Bone* child = newBone(c.childLocal);
        drawnUnderPointer(child, parent);
        ASSERT_TRUE(pickUnderPointer().hit);
        actions.current = ActionSplitBone;
        view->interacting = 0;
        const int32_t entries = History::instance().count();

        EXPECT_FALSE(view->splitBone());

        EXPECT_EQ(History::instance().count(), entries);
        EXPECT_EQ(parent->children, std::deque<Tool*>{child});
        EXPECT_EQ(actions.current, ActionSplitBone) << "the caller refuses";
        EXPECT_EQ(view->interacting, 0);
        EXPECT_TRUE(view->actionObjects.empty());
    }
}

TEST_F(GLViewPressProceduresTest, CopyTransformObjectsMakesTheCopyThePressedObject)
{
    Tool* source = newTool(elementOfKind(ElementKindMesh));
    source->transform = toMat34(rotationZ(0.3), dvec3(1, 2, 3));
    source->pivot = translationTransform(dvec3(0, 1, 0));
    addToScene(newTool(elementOfKind(ElementKindMesh)));
    drawnUnderPointer(source);
    ASSERT_TRUE(pickUnderPointer().hit);
    const mat34 sourceInstance = view->currentPick.instanceTransform;
    const int32_t entries = History::instance().count();
    const std::vector<ToolState> before = treeState(*Scene::instance().root);

    view->copyTransformObjects();

    Scene& scene = Scene::instance();
    ASSERT_EQ(scene.root->children.size(), 3u);
    Tool* copy = scene.root->children.back();
    expectSameMatrix(copy->localMatrix(), source->localMatrix(), "the copy at the source's place");
    const int32_t id = scene.toolIndex(copy);
    EXPECT_EQ(id, 3) << "1-based in the scene's tool list";
    EXPECT_EQ(view->currentPick.objectItemsElement[0], id);
    EXPECT_EQ(view->transformPick.objectItemsElement[0], id);
    EXPECT_EQ(view->currentPick.tool, copy);
    EXPECT_EQ(view->currentPick.grandparentTool, source);
    EXPECT_EQ(view->currentPick.grandparentTransform, sourceInstance);
    EXPECT_EQ(view->secondPick.tool, copy) << "the press pick copied";
    EXPECT_EQ(view->interacting, 1);
    EXPECT_EQ(History::instance().count(), entries + 1);
    EXPECT_EQ(History::instance().last()->name(), "Copy-Transform Objects");
    const CommandTransformObjects* transform = transformCommandOfLastGroup();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->objects, std::vector<Tool*>{copy}) << "the drag's command covers the copy, not the source";

    History::instance().undoLast();
    EXPECT_EQ(treeState(*scene.root), before) << "one undo gives the tree before";
}

// The grab records the objects at the pressed instance, with their descendants at pick level 0;
// a grabbed component of an SDF primitive keeps the primitive instead.
TEST_F(GLViewPressProceduresTest, TheGrabRecordsThePressedObjectsOrKeepsAGrabbedPrimitive)
{
    Tool* plain = newTool(elementOfKind(ElementKindMesh));
    drawnUnderPointer(plain);
    Tool* child = newTool(elementOfKind(ElementKindMesh));
    addToScene(child, plain);
    ASSERT_TRUE(pickUnderPointer().hit);
    const struct {
        int32_t transformFrame;
        std::vector<Tool*> objects;
    } cases[] = {{ObjectFrame, {plain}}, {ElementFrame, {plain, child}}};
    for (const auto& c : cases) {
        resetHistory();
        view->transformFrame = c.transformFrame;
        view->grabPickedObjects();
        const auto* command = dynamic_cast<const CommandTransformObjects*>(History::instance().last());
        ASSERT_NE(command, nullptr) << c.transformFrame;
        EXPECT_EQ(command->objects, c.objects) << c.transformFrame;
    }

    SDFPrimitive primitive;
    primitive.priority = 7;
    auto* sdf = new SDFTool(primitive, mat34(), mat34(), Material());
    drawnUnderPointer(sdf);
    ASSERT_TRUE(pickUnderPointer().hit);
    resetHistory();
    view->currentPick.handle = 0x101;
    view->sdfParameterBackup = SDFPrimitive();
    view->grabPickedObjects();
    EXPECT_EQ(History::instance().count(), 0) << "the primitive's edit records itself at the release";
    EXPECT_EQ(view->sdfParameterBackup.priority, 7);
}

// A grab on a control point keeps the spline's control points in its transform step: the drag
// that moves the point undoes in that one step.
TEST_F(GLViewPressProceduresTest, TheGrabOfAControlPointKeepsTheSplinesControlPoints)
{
    auto* spline = new Spline();
    spline->setPoints({vec3(0, 0, 0), vec3(1, 1, 0), vec3(2, 0, 0)}, {}, false);
    Tool* tool = newTool(Shared<Element>(spline));
    drawnUnderPointer(tool);
    ASSERT_TRUE(pickUnderPointer().hit);
    const CurveState before = stateOf(*spline);
    const mat34 placement = tool->transform;
    resetHistory();
    view->currentPick.handle = 2 * BaseSpline::CONTROL_POINT_CODE_STEP;
    view->grabPickedObjects();
    ASSERT_EQ(History::instance().count(), 1);
    ASSERT_NE(dynamic_cast<const CommandTransformControlPoints*>(History::instance().last()), nullptr);
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(tool->moveControlPoint(view->currentPick.handle, translationTransform(dvec3(0, 0.2, 0))));
    ASSERT_FALSE(stateOf(*spline) == before);
    History::instance().undoLast();
    EXPECT_EQ(stateOf(*spline), before);
    EXPECT_EQ(tool->transform, placement);

    resetHistory();
    view->currentPick.handle = 0;
    view->grabPickedObjects();
    EXPECT_EQ(dynamic_cast<const CommandTransformControlPoints*>(History::instance().last()), nullptr)
        << "a grab of the object itself";
}

} // namespace
} // namespace tav::test
