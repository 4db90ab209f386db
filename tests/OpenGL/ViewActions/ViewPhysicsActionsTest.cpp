// The physics releases on a real view: joint ends placed between the pressed and the hovered
// object and paired, bodies placed at the ends jointed to their parent, and the collisions of the
// pressed body switched off and on, each one undo step.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "KeyboardState.h"
#include "OpenGL/View/ReleaseFixtures.h"
#include "Scene/SceneEditFixtures.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/BiTool/BiToolSimple.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

RigidBody* bodyTool(const mat34& transform)
{
    return new RigidBody(0, false, 1.0f, Shared<Element>(buildMesh(cube()).release()), transform, mat34(), Material());
}

// The first child of the kind, or null.
template <class Kind>
Kind* childOfKind(const Tool* parent)
{
    for (Tool* child : parent->children)
        if (auto* found = dynamic_cast<Kind*>(child))
            return found;
    return nullptr;
}

class ViewPhysicsActionsTest : public ReleaseViewFixture {
protected:
    void TearDown() override
    {
        keyboardState = KeyboardState();
        delete box.activeTool;
        physics.exclusions.clear();
        physics.stepBodies.clear();
        ReleaseViewFixture::TearDown();
    }

    // The pressed body at one pixel, the hovered one at the other, both picked.
    void pressOnFirstHoverOverSecond(int32_t code)
    {
        first = bodyTool(translationTransform(dvec3(-1, 0, 0)));
        drawnAt(first, AT_PRESSED);
        second = bodyTool(translationTransform(dvec3(2, 1, 0)));
        drawnAt(second, AT_RELEASED);
        pressAt(code, AT_PRESSED);
        moveMouse(AT_RELEASED);
        view->pick(view->secondPick, PickObject, nullptr);
    }

    void holdCtrl(bool held) { keyboardState.keys[KeyControl].current = held ? 1 : 0; }

    ScenePhysics& physics = ScenePhysics::instance();
    RigidBody* first = nullptr;
    RigidBody* second = nullptr;
};

// The Tool box's joint end goes under the pressed body at the cursor, its partner of the same kind
// to the hovered body at the same world frame; only with Ctrl do the two bodies stop colliding.
TEST_F(ViewPhysicsActionsTest, AJointBetweenTwoBodiesPairsItsEndsAndExcludesOnlyWithCtrl)
{
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        SetUp();
        giveToolBox(new Constraint(2, mat34()));
        view->symmetryTransforms = {mat34()};
        view->placementBaseTransform = translationTransform(dvec3(0.25, 0.5, 0));
        pressOnFirstHoverOverSecond(ActionInsertChooseTarget);
        holdCtrl(ctrl);
        releaseAt(AT_RELEASED);
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Add BiTool"});
        auto* end = childOfKind<Constraint>(first);
        auto* partner = childOfKind<Constraint>(second);
        ASSERT_TRUE(end && partner);
        EXPECT_EQ(end->target, partner);
        EXPECT_EQ(partner->target, end);
        EXPECT_TRUE(end->primary);
        EXPECT_FALSE(partner->primary);
        EXPECT_EQ(end->kind, 2);
        EXPECT_EQ(partner->kind, 2);
        expectNearMatrix(partner->worldMatrix(), end->worldMatrix(), "both ends at one frame");
        EXPECT_EQ(physics.hasExclusion(first, second), ctrl);
        history.moveTo(-1);
        EXPECT_TRUE(first->children.empty() && second->children.empty()) << "one undo";
        EXPECT_FALSE(physics.hasExclusion(first, second));
        history.moveTo(0);
        EXPECT_EQ(physics.hasExclusion(first, second), ctrl);
        TearDown();
    }
}

// A two-object tool that is no joint end places nothing and leaves no step.
TEST_F(ViewPhysicsActionsTest, ATwoObjectToolThatIsNoJointPlacesNothing)
{
    for (int32_t code : {int32_t(ActionInsertChooseTarget), int32_t(ActionPlaceEnds)}) {
        SCOPED_TRACE(code);
        SetUp();
        giveToolBox(new BiToolSimple());
        view->symmetryTransforms = {mat34()};
        pressOnFirstHoverOverSecond(code);
        releaseAt(AT_RELEASED);
        EXPECT_EQ(history.count(), 0);
        EXPECT_TRUE(first->children.empty());
        TearDown();
    }
}

// PlaceEnds with a joint end pairs the first copy with a partner on the hovered body, without
// keeping the bodies apart even with Ctrl.
TEST_F(ViewPhysicsActionsTest, PlaceEndsPairsTheFirstJointEndWithTheHoveredBody)
{
    giveToolBox(new Constraint(1, mat34()));
    view->symmetryTransforms = {mat34(), translationTransform(dvec3(0, 1, 0))};
    pressOnFirstHoverOverSecond(ActionPlaceEnds);
    holdCtrl(true);
    releaseAt(AT_RELEASED);
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Add BiTool"});
    ASSERT_EQ(first->children.size(), 2u) << "every copy is placed";
    EXPECT_TRUE(static_cast<Constraint*>(first->children[0])->target);
    EXPECT_FALSE(static_cast<Constraint*>(first->children[1])->target) << "only the first is paired";
    EXPECT_EQ(second->children.size(), 1u);
    EXPECT_FALSE(physics.hasExclusion(first, second));
}

// Ready rigid bodies placed at the ends with Ctrl: each is jointed to its parent by two point-joint
// ends at the body's pivot frame, one inside it and one in the parent, as one step.
TEST_F(ViewPhysicsActionsTest, BodiesPlacedWithCtrlAreJointedToTheirParent)
{
    Tool* target = meshTool(translationTransform(dvec3(0, 0, 3)));
    drawnAt(target, AT_PRESSED);
    drawnAt(meshTool(), AT_RELEASED);
    giveToolBox(bodyTool(mat34()));
    view->symmetryTransforms = {translationTransform(dvec3(0.5, 0, 0))};
    pressAt(ActionPlaceEnds, AT_PRESSED);
    moveMouse(AT_RELEASED);
    view->pick(view->secondPick, PickObject, nullptr);
    holdCtrl(true);
    releaseAt(AT_RELEASED);
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Add Constrained RBs"});
    auto* placed = childOfKind<RigidBody>(target);
    ASSERT_TRUE(placed);
    auto* inner = childOfKind<Constraint>(placed);
    auto* outer = childOfKind<Constraint>(target);
    ASSERT_TRUE(inner && outer);
    EXPECT_EQ(inner->target, outer);
    EXPECT_EQ(inner->kind, 0);
    expectNearMatrix(inner->worldMatrix(), outer->worldMatrix(), "one world frame");
    expectNearMatrix(outer->worldMatrix(), composeTransforms(placed->pivot, target->worldMatrix()),
                     "the body's pivot frame");
    history.moveTo(-1);
    EXPECT_TRUE(target->children.empty()) << "one undo";
}

// 197 and 198 switch the collision of the pressed and the released body, 199 and 200 that of the
// pressed body with every other; each one step that undoes. A pressed object that is no body
// changes nothing.
TEST_F(ViewPhysicsActionsTest, TheCollisionActionsSwitchThePressedBodysCollisions)
{
    first = bodyTool(mat34());
    drawnAt(first, AT_PRESSED);
    second = bodyTool(mat34());
    drawnAt(second, AT_RELEASED);
    RigidBody* third = bodyTool(mat34());
    addToScene(third);
    physics.stepBodies = {first, second, third};
    const auto run = [&](int32_t code) {
        pressAt(code, AT_PRESSED);
        releaseAt(AT_RELEASED);
    };

    run(ActionRemoveCollision);
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Remove Collision"});
    EXPECT_TRUE(physics.hasExclusion(first, second));
    EXPECT_FALSE(physics.hasExclusion(first, third));
    history.moveTo(-1);
    EXPECT_TRUE(physics.exclusions.empty());
    history.moveTo(0);
    run(ActionAddCollision);
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Add Collision"});
    EXPECT_TRUE(physics.exclusions.empty());

    run(ActionRemoveAllCollisions);
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Remove All Collisions"});
    EXPECT_TRUE(physics.hasExclusion(first, second));
    EXPECT_TRUE(physics.hasExclusion(first, third));
    EXPECT_EQ(physics.exclusions.size(), 2u);
    physics.addExclusion(second, third, false);
    run(ActionAddAllCollisions);
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Add All Collisions"});
    EXPECT_EQ(physics.exclusions.size(), 1u) << "only the pressed body's pairs go";
    history.moveTo(-1);
    EXPECT_EQ(physics.exclusions.size(), 3u);

    Tool* plain = meshTool();
    drawnAt(plain, AT_NOTHING);
    pressAt(ActionRemoveAllCollisions, AT_NOTHING);
    releaseAt(AT_RELEASED);
    EXPECT_EQ(history.count(), 0);
}

} // namespace
} // namespace tav::test
