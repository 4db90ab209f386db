// The scene's instance lists, the queries that resolve instance ids, and the scene bounds.

#include "Scene/Scene.h"

#include "Math/TransformFixtures.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/SceneFixtures.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <algorithm>

namespace tav::test {
namespace {

// Hands a chain its frame moved up by one.
class AdjustingTool : public Tool {
public:
    AdjustingTool() : Tool(Shared<Element>(), mat34(), mat34(), Material()) {}
    mat34 adjustMatrix(const mat34& M) const override
    {
        // test:: is needed because Tool's own transform member hides the free function inside the
        // class. The shift along y makes the adjusted frame differ from the row's, which the chain
        // test relies on.
        return composeTransforms(M, test::transform(dmat3(), dvec3(0, 1, 0)));
    }
};

// A tool item standing in for a snake.
class SnakeItem : public ToolItem {
public:
    explicit SnakeItem(Tool* heldTool)
        : ToolItem(Shared<Element>(), heldTool, mat34(), mat34(), mat34(), Material::DEFAULT_WORDS)
    {
    }
    int32_t type() const override { return TypeSnake; }
};

// A scene with root → a → b → c and a second top-level tool d; instances rebuilt.
class SceneInstancesTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // After this the scene has a root but no tools below it. The base set-up has already taken
        // the tool count, so everything made here must be gone again by the tear-down.
        scene.clearScene(false);
        a = scene.root->addChild(newTool());
        // Without placements on a and b the rows could all carry the same frame, and a matrix
        // taken from the wrong row would pass.
        a->transform = transform(rotationZ(0.4), dvec3(1, 0, 0));
        b = a->addChild(newTool());
        b->pivot = transform(scale(2, 2, 2), dvec3(0, 3, 0));
        c = b->addChild(new AdjustingTool);
        d = scene.root->addChild(newTool());
        // Gives the rows a 0, b 1, c 2 and d 3, depth first. Tests that add tools later rebuild
        // again before they query.
        scene.rebuildInstances(false);
    }
    void TearDown() override
    {
        // The scene is a member and outlives this function, so its tools have to go now, before
        // the base class clears the history and compares the counts.
        scene.clearScene(true);
        SceneTest::TearDown();
    }

    int32_t idOf(const Tool* tool) const { return scene.toolIndex(tool); }

    Scene scene;
    Tool* a = nullptr;
    Tool* b = nullptr;
    Tool* c = nullptr;
    Tool* d = nullptr;
};

TEST_F(SceneInstancesTest, ToolIndexIsZeroForTheRootAndTheOneBasedRowOfTheFirstInstance)
{
    EXPECT_EQ(scene.toolIndex(scene.root.get()), 0);
    EXPECT_EQ(idOf(a), 1);
    EXPECT_EQ(idOf(c), 3);
    EXPECT_EQ(idOf(d), 4);
    scene.sceneInstances.appendTool(b, false);
    EXPECT_EQ(idOf(b), 2) << "the first instance";
}

TEST_F(SceneInstancesTest, InstanceChainRunsFromTheHighestAncestorReachedDownToTheInstance)
{
    std::deque<Tool*> tools;
    std::deque<mat34> transforms;
    const InstanceLists& lists = scene.sceneInstances;

    // The last argument limits the chain's length, counted upward from the instance. c has id 3,
    // so its frame is row 2.
    ASSERT_TRUE(scene.instanceChain(idOf(c), tools, transforms, 1));
    EXPECT_EQ(tools, (std::deque<Tool*>{c}));
    EXPECT_EQ(transforms, (std::deque<mat34>{c->adjustMatrix(lists.parentMatrix(2))}));
    EXPECT_NE(transforms[0], lists.parentMatrix(2)) << "adjusted by the tool";

    ASSERT_TRUE(scene.instanceChain(idOf(c), tools, transforms, 2));
    EXPECT_EQ(tools, (std::deque<Tool*>{b, c}));

    ASSERT_TRUE(scene.instanceChain(idOf(c), tools, transforms, 10));
    EXPECT_EQ(tools, (std::deque<Tool*>{a, b, c})) << "stops after the top-level instance";
    EXPECT_EQ(transforms[0], lists.parentMatrix(0));
    EXPECT_EQ(transforms[1], lists.parentMatrix(1));

    // Both containers still hold three entries from the call above, so a failing call has to empty
    // them.
    EXPECT_FALSE(scene.instanceChain(0, tools, transforms, 10));
    EXPECT_TRUE(tools.empty() && transforms.empty());
}

TEST_F(SceneInstancesTest, PickQueriesResolveTheInstanceItsParentAndItsTop)
{
    const InstanceLists& lists = scene.sceneInstances;
    Tool *top = nullptr, *parent = nullptr, *tool = nullptr;
    mat34 topTransform, parentTransform, toolTransform;
    // With the last argument true the pick is also stored in the scene, where the checks of the
    // picked members below read it.
    ASSERT_TRUE(scene.pickInstance(idOf(c), top, parent, tool, topTransform, parentTransform, toolTransform, true));
    EXPECT_EQ(top, a);
    EXPECT_EQ(parent, b);
    EXPECT_EQ(tool, c);
    EXPECT_EQ(topTransform, lists.parentMatrix(0));
    EXPECT_EQ(parentTransform, lists.parentMatrix(1));
    EXPECT_EQ(toolTransform, lists.parentMatrix(2));
    EXPECT_EQ(scene.pickedTool, c);
    EXPECT_EQ(scene.pickedParentTool, b);
    EXPECT_EQ(scene.pickedTopTool, a);
    // Stored picks are zero-based rows while the argument is an id: id 3 gives 2.
    EXPECT_EQ(scene.pickedInstance, 2);
    EXPECT_EQ(scene.pickedParentInstance, 1);
    EXPECT_EQ(scene.pickedTopInstance, 0);

    ASSERT_TRUE(scene.setPickedInstance(idOf(d)));
    EXPECT_EQ(scene.pickedTool, d);
    EXPECT_EQ(scene.pickedTopTool, d) << "a top-level instance is its own top";
    EXPECT_EQ(scene.pickedInstance, 3);
    EXPECT_EQ(scene.pickedTopInstance, 3);

    ASSERT_TRUE(scene.parentOfInstance(idOf(b), tool, toolTransform));
    EXPECT_EQ(tool, a);
    EXPECT_EQ(toolTransform, lists.parentMatrix(0));
    ASSERT_TRUE(scene.parentOfInstance(idOf(a), tool, toolTransform));
    EXPECT_EQ(tool, a) << "top-level: the instance itself";
}

TEST_F(SceneInstancesTest, InvalidIdsGiveFalseNullToolsAndIdentities)
{
    // Every output starts as a tool or a moved frame, so a call that fails without writing them is
    // noticed.
    const mat34 moved = transform(dmat3(), dvec3(1, 2, 3));
    // With four rows the valid ids are 1 to 4, so size() + 1 is 5, the first beyond the end.
    for (int32_t id : {0, -1, scene.sceneInstances.size() + 1}) {
        Tool *top = a, *parent = a, *tool = a;
        mat34 topTransform = moved, parentTransform = moved, toolTransform = moved;
        scene.pickedTool = scene.pickedTopTool = scene.pickedParentTool = a;
        EXPECT_FALSE(scene.pickInstance(id, top, parent, tool, topTransform, parentTransform, toolTransform, true))
            << id;
        EXPECT_TRUE(top == nullptr && parent == nullptr && tool == nullptr) << id;
        EXPECT_TRUE(topTransform == mat34() && parentTransform == mat34() && toolTransform == mat34()) << id;
        EXPECT_TRUE(scene.pickedTool == nullptr && scene.pickedTopTool == nullptr && scene.pickedParentTool == nullptr)
            << id << ": a stored pick is reset";

        tool = a;
        toolTransform = moved;
        EXPECT_FALSE(scene.parentOfInstance(id, tool, toolTransform)) << id;
        EXPECT_EQ(tool, nullptr) << id;
        EXPECT_EQ(toolTransform, mat34()) << id;

        scene.pickedTool = scene.pickedTopTool = a;
        EXPECT_FALSE(scene.setPickedInstance(id)) << id;
        EXPECT_TRUE(scene.pickedTool == nullptr && scene.pickedTopTool == nullptr) << id;
    }
}

TEST_F(SceneInstancesTest, CollectInstanceToolsTakesTheSelectedRingAndTheDescendants)
{
    // The copy sits under d, the other clone beside a under the root. The second is deselected,
    // and none of the calls below may return it.
    Tool* copy = d->addChild(a->clone(true, mat34(), mat34()));
    Tool* unselected = scene.root->addChild(a->clone(false, mat34(), mat34()));
    unselected->setSelectedFlag(false);
    scene.rebuildInstances(false);

    std::vector<Tool*> out;
    // The three switches are, in turn, the selected linked tools, the limit to the same parent,
    // and the descendants.
    scene.collectInstanceTools(out, idOf(a), false, false, false);
    EXPECT_EQ(out, (std::vector<Tool*>{a}));
    out.clear();
    scene.collectInstanceTools(out, idOf(a), true, false, false);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], copy);
    out.clear();
    scene.collectInstanceTools(out, idOf(a), true, true, false);
    EXPECT_EQ(out, (std::vector<Tool*>{a})) << "the copy has another parent";
    out.clear();
    scene.collectInstanceTools(out, idOf(a), false, false, true);
    EXPECT_EQ(out, (std::vector<Tool*>{a, b, c})) << "with the descendants";
    out.clear();
    // Here 0 stands for the root, whereas pickInstance and parentOfInstance refuse it.
    scene.collectInstanceTools(out, 0, false, false, false);
    EXPECT_EQ(out, (std::vector<Tool*>{scene.root.get()}));
}

TEST_F(SceneInstancesTest, FindToolsUsingElementIncludesASnakesItem)
{
    const Shared<Element> shared = elementOfKind(ElementKindMesh);
    Tool* first = a->addChild(newTool(shared));
    Tool* second = d->addChild(newTool(shared));
    // The item is held by the snake and is not added as a child itself; the search must return it
    // and not the snake that holds it.
    Tool* item = newTool(shared);
    scene.root->addChild(new SnakeItem(item));
    scene.rebuildInstances(false);

    std::vector<Tool*> out;
    EXPECT_TRUE(scene.findToolsUsingElement(shared.object, out));
    EXPECT_EQ(out.size(), 3u);
    EXPECT_NE(std::find(out.begin(), out.end(), first), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), second), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), item), out.end());
    out.clear();
    EXPECT_FALSE(scene.findToolsUsingElement(nullptr, out)) << "groups carry no element, they do not match null";
    // Same kind but another object: tools match by the element's identity, not its kind.
    const Shared<Element> unused = elementOfKind(ElementKindMesh);
    EXPECT_FALSE(scene.findToolsUsingElement(unused.object, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(SceneInstancesTest, PickedToolInstancesGoToTheToolboxListsByMode)
{
    std::unique_ptr<Tool> placed(newTool());
    ASSERT_TRUE(scene.setPickedInstance(idOf(c)));
    const mat34 placement = transform(dmat3(), dvec3(0, 0, 1));
    const InstanceLists& lists = scene.sceneInstances;
    struct Mode {
        int mode;
        int32_t firstParent; // -1: nothing collected
        mat34 frame;
    };
    // With c picked, its row is 2 and its top a is row 0. Modes 1 and 2 attach to the top, with
    // the bare placement or the placement composed with a's display matrix; mode 3 composes it
    // with c's and attaches to c; modes 0 and 4 collect nothing. The frames are worked out before
    // the loop clears any list.
    const std::vector<Mode> modes = {
        {0, -1, mat34()},
        {4, -1, mat34()},
        {1, 0, placement},
        {2, 0, composeTransforms(placement, a->displayMatrix(lists.parentMatrix(0)))},
        {3, 2, composeTransforms(placement, c->displayMatrix(lists.parentMatrix(2)))},
    };
    for (const Mode& m : modes) {
        scene.clearInstanceLists();
        scene.collectPickedToolInstances(placed.get(), placement, {mat34()}, m.mode, false);
        const InstanceLists& toolbox = scene.toolboxInstances;
        if (m.firstParent < 0) {
            EXPECT_EQ(toolbox.size(), 0) << m.mode;
            continue;
        }
        ASSERT_EQ(toolbox.size(), 1) << m.mode;
        EXPECT_EQ(toolbox.parentIndices[0], m.firstParent) << m.mode;
        EXPECT_EQ(toolbox.parentMatrices[0], m.frame) << m.mode;
    }

    scene.rebuildInstances(true);
    EXPECT_EQ(scene.toolboxInstances.size(), 0) << "cleared on request";
}

TEST_F(SceneInstancesTest, ClearSceneEmptiesBothInstanceLists)
{
    std::unique_ptr<Tool> placed(newTool());
    scene.collectPickedToolInstances(placed.get(), mat34(), {mat34()}, 1, false);
    // Both lists must hold rows first, or their emptiness after the clear would prove nothing.
    ASSERT_GT(scene.sceneInstances.size(), 0);
    ASSERT_GT(scene.toolboxInstances.size(), 0);
    scene.clearScene(false);
    EXPECT_EQ(scene.sceneInstances.size(), 0);
    EXPECT_EQ(scene.toolboxInstances.size(), 0);
}

TEST_F(SceneInstancesTest, RebuildInstancesReportsCurveObjects)
{
    EXPECT_FALSE(scene.curveObjects);
    Tool* curve = b->addChild(newTool(elementOfKind(ElementKindCurve)));
    scene.rebuildInstances(false);
    EXPECT_TRUE(scene.curveObjects);
    delete curve;
    // The flag is worked out anew by each rebuild: with the only curve gone it must fall back to
    // false.
    scene.rebuildInstances(false);
    EXPECT_FALSE(scene.curveObjects);
}

TEST_F(SceneInstancesTest, ToolsOutsideTheSceneAndUnknownIdsAreProgrammingErrors)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    std::unique_ptr<Tool> outside(newTool());
    // In the threadsafe style the test program is started again for each death check, so the abort
    // happens in a child process.
    EXPECT_DEATH((void)scene.toolIndex(outside.get()),
                 "Assertion failed: error_tool_not_in_scene, file Scene/SceneInstances.cpp");
    std::vector<Tool*> out;
    // Id 5 with four rows: pickInstance answers such an id with false, but here it is a broken
    // precondition.
    EXPECT_DEATH(scene.collectInstanceTools(out, scene.sceneInstances.size() + 1, false, false, false),
                 "Assertion failed: error_id_not_in_scene, file Scene/SceneInstances.cpp");
}

// ---- scene bounds ---------------------------------------------------------------------------------

class SceneBoundsTest : public SceneTest {
protected:
    void TearDown() override
    {
        // A test may have pointed mainView at a local GLView, which is gone by now; it is reset
        // before the scene is cleared so that nothing reaches through it.
        mainView = nullptr;
        scene.clearScene(true);
        SceneTest::TearDown();
    }

    Scene scene;
};

TEST_F(SceneBoundsTest, AnEmptySceneIsTheCubeOfTheFactor)
{
    for (bool withRoot : {false, true}) {
        if (withRoot)
            scene.clearScene(false);
        scene.centre = dvec3(5, 5, 5);
        Box box;
        const Box answer = computeSceneBounds(scene, box, 2.0, true);
        EXPECT_EQ(answer, Box(dvec3(-2, -2, -2), dvec3(2, 2, 2)));
        EXPECT_EQ(box, answer);
        EXPECT_EQ(scene.centre, dvec3());
        EXPECT_EQ(scene.radius, 2.0);
    }
    // Tools that draw nothing bound nothing either.
    scene.root->addChild(newTool());
    Box box;
    computeSceneBounds(scene, box, 3.0, false);
    EXPECT_EQ(box, Box(dvec3(-3, -3, -3), dvec3(3, 3, 3)));
    EXPECT_EQ(scene.radius, 3.0);
}

// A mesh whose normalised box is x -0.5..0.5, y -1..1, z 0, under a group that moves by (10, 0, 0)
// and scales by 3, turned a quarter about z and lifted by 5; and a bone at z -5.
TEST_F(SceneBoundsTest, NestedToolsBoundTheirNormalisedElementsInWorld)
{
    scene.clearScene(false);
    auto* mesh = new Mesh();
    for (const vec3& p : {vec3(0, 0, 0), vec3(2, 0, 0), vec3(0, 4, 0)})
        mesh->addVertex(p);
    mesh->addFace({0, 1, 2});
    mesh->changed(0);
    // Normalising subtracts the offset and divides by the scale: x 0..2 becomes (0 - 1) / 2 = -0.5
    // to (2 - 1) / 2 = 0.5, and y 0..4 becomes -1..1.
    mesh->normOffset = vec3(1, 2, 0);
    mesh->normScale = 2.0f;
    Tool* group = scene.root->addChild(newTool());
    group->transform = transform(dmat3(), dvec3(10, 0, 0));
    group->pivot = transform(scale(3, 3, 3), dvec3());
    Tool* child = group->addChild(newTool(Shared<Element>(mesh)));
    child->transform = transform(rotationZ(kPi / 2), dvec3());
    child->pivot = transform(dmat3(), dvec3(0, 0, 5));
    Tool* bone = scene.root->addChild(new TypedTool(Tool::TypeBone, Shared<Element>()));
    bone->transform = transform(dmat3(), dvec3(0, 0, -5));

    Box box;
    computeSceneBounds(scene, box, 1.5, false);
    // The child's quarter turn makes its box x -1..1, y -0.5..0.5, z 5. The group moves x to 9..11
    // and then scales by 3: x 27..33, y -1.5..1.5, z 15. The bone has no element and counts as a
    // cube of half-size 0.5 at z -5, which gives the minimum x -0.5 and z -5.5.
    const Box expected(dvec3(-0.5, -1.5, -5.5), dvec3(33, 1.5, 15));
    expectNear(box.min, expected.min, 1e-9, "min");
    expectNear(box.max, expected.max, 1e-9, "max");
    // (-0.5 + 33) / 2 = 16.25 and (-5.5 + 15) / 2 = 4.75; the radius is half the box's diagonal
    // times the factor, about 29.54.
    expectNear(scene.centre, dvec3(16.25, 0, 4.75), 1e-9, "centre");
    EXPECT_NEAR(scene.radius, length(expected.size()) * 1.5 * 0.5, 1e-9);

    GLView view;
    view.lightBasePosition = dvec3(1, 1, 1);
    mainView = &view;
    const double radius = scene.radius;
    const Box answer = computeSceneBounds(scene, box, 1.5, true);
    EXPECT_EQ(answer, Box(dvec3(-radius), dvec3(radius)));
    EXPECT_EQ(scene.centre, dvec3());
    // Recentring subtracts the old centre from the pivots of the top-level tools after the group's
    // scale, so the shift is -16.25 and not three times that; the child follows its group. The
    // light moves by the same amount.
    expectNear(group->pivot.translation(), dvec3(-16.25, 0, -4.75), 1e-9, "group pivot");
    expectNear(bone->pivot.translation(), dvec3(-16.25, 0, -4.75), 1e-9, "bone pivot");
    expectNear(view.lightBasePosition, dvec3(1 - 16.25, 1, 1 - 4.75), 1e-9, "light");

    computeSceneBounds(scene, box, 1.5, false);
    expectNear(scene.centre, dvec3(), 1e-9, "centred after recentring");
    EXPECT_NEAR(scene.radius, radius, 1e-9);
}

// Framing rebuilds the instance lists, which choose each tool's program, and may run outside a frame
// with no context current (as here): an SDF group then draws as its box, and its programs are not
// built (nor their compile begun) until a frame asks with a context.
TEST_F(SceneBoundsTest, AnSDFGroupIsFramedWithoutAContextAndItsProgramsWaitForAFrame)
{
    scene.clearScene(false);
    SDFPrimitive sphere;
    sphere.dims = vec3(0.5f, 0.5f, 0.5f);
    // This local root is the first tool of the SDF group and hides the fixture's root.
    Tool* root = scene.root->addChild(new SDFTool(sphere, mat34(), mat34(), Material()));
    sphere.operation = 1;
    root->addChild(new SDFTool(sphere, transform(dmat3(), dvec3(4, 0, 0)), mat34(), Material()));
    ShaderManager& shaders = ShaderManager::instance();
    // The shader manager is shared by the whole program; if an earlier test had begun loading, the
    // checks below would mean nothing, hence the ASSERT.
    ASSERT_EQ(shaders.SDFState, 0);

    Box box;
    // More than the three calls that would load the programs.
    for (int frame = 0; frame < 4; ++frame)
        computeSceneBounds(scene, box, 1.0, false);
    EXPECT_EQ(shaders.SDFState, 0);
    // Asking directly for a program also yields null while no context is current.
    EXPECT_EQ(shaders.sdfGroupProgram(false, false, false, false), nullptr);
    // Only the member, moved to x 4, reaches beyond 3: the first sphere sits at the origin with
    // dims of 0.5.
    EXPECT_GT(box.max.x, 3.0) << "the member's box is framed";
}

} // namespace
} // namespace tav::test
