// The physics demo scenes, each built into a fresh scene and simulated for twenty seconds: the
// bodies move, every joint that pins two frames together still does, every body stays inside the
// scene's own room, and the motor-driven mechanisms are still going at the end.

#include "Scene/PhysicsFixtures.h"

#include "DemoSceneRecipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tav::test {
namespace {

constexpr int SETTLE_FRAMES = 30;
constexpr int RUN_FRAMES = 1200;
constexpr double NO_FLOOR = -std::numeric_limits<double>::infinity();

// Where a scene's bodies must stay: within the radius of the centre and above the lowest height
// (the floor the scene stands on, less a bounded sinking in).
struct Room {
    const char* path;
    dvec3 centre;
    double radius;
    double lowest;
    bool motorDriven;
};

const Room ROOMS[] = {
    {"Physics/Tumblers.tvs", {0, 1.6, 0}, 1.6, 0.3, true},
    {"Physics/Pong.tvs", {0, 0, 0}, 3.3, NO_FLOOR, true},
    {"Physics/Piston.tvs", {0, 0.8, 0}, 1.6, -0.7, true},
    {"Physics/FoldingCubes.tvs", {0, 1.0, 0}, 3.5, 0.15, false},
    {"Physics/Labyrinth.tvs", {0, 0, 0}, 1.85, NO_FLOOR, true},
    {"Physics/Strandbeest.tvs", {0, 1.2, 0}, 2.3, 0.0, true},
};

const Room* roomOf(const std::string& path)
{
    for (const Room& room : ROOMS)
        if (path == room.path)
            return &room;
    return nullptr;
}

std::vector<RigidBody*> dynamicBodies(Tool* root)
{
    std::vector<RigidBody*> bodies;
    Scene::forEachTool(root, [&](Tool* tool) {
        if (tool->isRigidBody() && !static_cast<RigidBody*>(tool)->isStatic)
            bodies.push_back(static_cast<RigidBody*>(tool));
    });
    return bodies;
}

std::vector<dvec3> positions(const std::vector<RigidBody*>& bodies)
{
    std::vector<dvec3> at;
    for (const RigidBody* body : bodies)
        at.push_back(body->worldMatrix().translation());
    return at;
}

double largestMove(const std::vector<dvec3>& before, const std::vector<dvec3>& after)
{
    double largest = 0.0;
    for (size_t i = 0; i < before.size(); ++i)
        largest = std::max(largest, length(after[i] - before[i]));
    return largest;
}

// The joint ends whose two frames the joint holds at one point: points, fixed joints and hinges.
std::vector<Constraint*> pinningEnds(Tool* root)
{
    std::vector<Constraint*> ends;
    Scene::forEachTool(root, [&](Tool* tool) {
        if (!tool->isConstraint())
            return;
        auto* end = static_cast<Constraint*>(tool);
        if (end->isReference() && (end->kind == JointPoint || end->kind == JointFixed || end->kind == JointHinge))
            ends.push_back(end);
    });
    return ends;
}

class PhysicsScenesTest : public PhysicsTest, public ::testing::WithParamInterface<DemoSceneRecipe> {};

TEST_P(PhysicsScenesTest, SimulatedItMovesKeepsItsJointsAndStaysInItsRoom)
{
    const DemoSceneRecipe recipe = GetParam();
    const Room* room = roomOf(recipe.path);
    ASSERT_NE(room, nullptr) << recipe.path << " has no room in this test";
    recipe.build(scene);
    const std::vector<RigidBody*> bodies = dynamicBodies(sceneRoot());
    ASSERT_FALSE(bodies.empty());
    const std::vector<Constraint*> pins = pinningEnds(sceneRoot());

    const std::vector<dvec3> start = positions(bodies);
    frames(SETTLE_FRAMES);
    EXPECT_GT(largestMove(start, positions(bodies)), 0.01) << "nothing moved";

    for (int frame = SETTLE_FRAMES; frame < RUN_FRAMES; frame += SETTLE_FRAMES) {
        frames(SETTLE_FRAMES);
        for (size_t i = 0; i < bodies.size(); ++i) {
            const dvec3 p = bodies[i]->worldMatrix().translation();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "body " << i;
            ASSERT_LT(length(p - room->centre), room->radius) << "body " << i << " left the room at frame " << frame;
            ASSERT_GT(p.y, room->lowest) << "body " << i << " fell through at frame " << frame;
        }
        for (Constraint* end : pins) {
            const double gap = length(end->worldMatrix().translation() - end->partner()->worldMatrix().translation());
            ASSERT_LT(gap, 0.05) << "a joint tore apart at frame " << frame;
        }
    }

    if (room->motorDriven) {
        const std::vector<dvec3> before = positions(bodies);
        frames(10);
        EXPECT_GT(largestMove(before, positions(bodies)), 0.01) << "the motors stopped";
    }
}

std::string sceneName(const ::testing::TestParamInfo<DemoSceneRecipe>& info)
{
    std::string name = info.param.path;
    name = name.substr(name.find('/') + 1);
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Recipes, PhysicsScenesTest, ::testing::ValuesIn(physicsRecipes()), sceneName);

} // namespace
} // namespace tav::test
