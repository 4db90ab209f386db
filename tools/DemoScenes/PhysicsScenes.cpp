// The physics demo scenes: rigid bodies and joints of the program's own physics, each scene
// saving the world's options it needs. Mechanisms whose parts are joined exclude collisions
// between those parts; turning assemblies give every part its own motor hinge on one axis, so
// they turn as one without joints between the parts.

#include "DemoScenePlacement.h"
#include "DemoSceneRecipe.h"
#include "PhysicsSceneParts.h"
#include "StrandbeestScene.h"

#include "Math/Angles.h"
#include "Math/Rotation.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace tav;
using namespace tav::demo;

const vec4 STEEL(0.62f, 0.64f, 0.68f, 1.0f);
const vec4 BRASS(0.85f, 0.66f, 0.30f, 1.0f);
const vec4 WOOD(0.70f, 0.50f, 0.32f, 1.0f);
const std::array<vec4, 4> TOY_COLOURS = {vec4(0.90f, 0.30f, 0.25f, 1.0f), vec4(0.25f, 0.60f, 0.90f, 1.0f),
                                         vec4(0.95f, 0.80f, 0.25f, 1.0f), vec4(0.35f, 0.80f, 0.40f, 1.0f)};

mat34 at(double x, double y, double z) { return translationTransform(dvec3(x, y, z)); }

void makeBouncy(RigidBody* body)
{
    body->restitution = 1.0f;
    body->friction = 0.0f;
}

// A cage drum of bars turning about a horizontal axis across the view, closed at both ends, with
// toys tumbling inside, seen between the bars.
void buildTumblers(Scene& scene)
{
    setPhysicsOptions(EARTH_GRAVITY, true, 0.0f);
    Tool* rig = addGroup(scene.root.get());
    addFloor(rig, 2.0f, 1.6f);
    constexpr int BARS = 12;
    constexpr double RADIUS = 1.2, HALF_THICKNESS = 0.05, HALF_WIDTH = 0.14, HALF_DEPTH = 1.0;
    // The drum's own frame: its axis, the frame's z axis, runs along the world's x axis.
    const mat34 drum = toMat34(rotationY(PI / 2), dvec3(0, 1.6, 0));
    const auto inDrum = [&](const dmat3& turn, const dvec3& at) { return composeTransforms(toMat34(turn, at), drum); };
    std::vector<RigidBody*> ends;
    for (double side : {-1.0, 1.0})
        ends.push_back(addBody(rig, ShapeBox, true, 1.0f, vec3(float(RADIUS) + 0.15f, float(RADIUS) + 0.15f, 0.04f),
                               inDrum(dmat3(), dvec3(0, 0, side * (HALF_DEPTH + 0.06))), STEEL));
    // Each bar turns on a hinge to an end wall: a joint between two bodies keeps the drum's axis
    // whatever way the bar is turned.
    for (int i = 0; i < BARS; ++i) {
        const double angle = 2.0 * PI * i / BARS;
        RigidBody* bar = addBody(rig, ShapeBox, false, 2.0f, vec3(float(HALF_THICKNESS), float(HALF_WIDTH), float(HALF_DEPTH)),
                                 inDrum(rotationZ(angle), dvec3(RADIUS * std::cos(angle), RADIUS * std::sin(angle), 0)),
                                 i % 2 ? STEEL : BRASS);
        setJointMotor(addJoint(JointHinge, bar, ends.front(), drum), 0.8f, MOTOR_FORCE);
    }

    constexpr std::array<int32_t, 6> TOY_SHAPES = {ShapeBox, ShapeSphere, ShapeCylinder, ShapeCone, ShapeCapsule, ShapeTwoSpheres};
    int toy = 0;
    for (double x : {-0.45, 0.0, 0.45})
        for (double y : {-0.3, 0.15})
            for (double z : {-0.5, 0.5}) {
                const int32_t shape = TOY_SHAPES[size_t(toy) % TOY_SHAPES.size()];
                addBody(rig, shape, false, 0.3f, vec3(0.2f, 0.2f, 0.2f), inDrum(dmat3(), dvec3(x, y, z)),
                        TOY_COLOURS[size_t(toy) % TOY_COLOURS.size()]);
                ++toy;
            }
    frameScene(scene, 3.4, dvec3(0, 1.4, 0));
}

// Weightless pong: a ball held to the table's plane bounces off the walls and two spinning bats.
void buildPong(Scene& scene)
{
    setPhysicsOptions(vec3(0.0f, 0.0f, 0.0f), false, -10.0f);
    Tool* rig = addGroup(scene.root.get());
    for (double side : {-1.0, 1.0}) {
        makeBouncy(addBody(rig, ShapeBox, true, 1.0f, vec3(3.4f, 0.1f, 0.2f), at(0, side * 1.3, 0), STEEL));
        // Far enough behind the bat's reach that the ball is never caught between them.
        makeBouncy(addBody(rig, ShapeBox, true, 1.0f, vec3(0.1f, 1.4f, 0.2f), at(side * 3.3, 0, 0), STEEL));
        RigidBody* bat = addBody(rig, ShapeBox, false, 1.0f, vec3(0.08f, 0.55f, 0.15f), at(side * 2.1, 0, 0),
                                 side < 0 ? TOY_COLOURS[0] : TOY_COLOURS[1]);
        makeBouncy(bat);
        // Hits that give back less than all the ball brings keep its speed bounded.
        bat->restitution = 0.6f;
        // Each bat's upper blade swings towards the middle of the table.
        setJointMotor(addJoint(JointHinge, bat, rig, at(side * 2.1, 0, 0)), float(side) * 3.0f, MOTOR_FORCE);
    }
    // Within the reach of the left bat, which serves it.
    RigidBody* ball = addBody(rig, ShapeSphere, false, 0.2f, vec3(0.12f, 0.12f, 0.12f), at(-1.7, 0.25, 0), TOY_COLOURS[2]);
    makeBouncy(ball);
    ball->linearDamping = 0.0f;
    ball->angularDamping = 0.0f;
    addJoint(JointPlane, ball, rig, at(-1.7, 0.25, 0));
    frameScene(scene, 4.0);
}

// A crank turned by a motor drives a rod, which drives a piston up and down between its guides.
void buildPiston(Scene& scene)
{
    setPhysicsOptions(EARTH_GRAVITY, true, -1.0f);
    Tool* rig = addGroup(scene.root.get());
    constexpr double CRANK = 0.5, ROD = 1.4;
    const dvec3 crankPin(CRANK, 0, 0);
    const dvec3 pistonPin(0, std::sqrt(ROD * ROD - CRANK * CRANK), 0);
    const dvec3 rodDirection = pistonPin - crankPin;

    RigidBody* base = addBody(rig, ShapeBox, true, 1.0f, vec3(0.8f, 0.1f, 0.3f), at(0, -0.8, 0), FLOOR);
    RigidBody* crank = addBody(rig, ShapeBox, false, 2.0f, vec3(float(CRANK) / 2 + 0.08f, 0.07f, 0.05f),
                               at(CRANK / 2, 0, 0), BRASS);
    RigidBody* rod = addBody(rig, ShapeBox, false, 0.5f, vec3(float(ROD) / 2 + 0.06f, 0.05f, 0.04f),
                             toMat34(rotationZ(std::atan2(rodDirection.y, rodDirection.x)),
                                     (crankPin + pistonPin) * 0.5 + dvec3(0, 0, 0.12)),
                             STEEL);
    RigidBody* piston = addBody(rig, ShapeCylinder, false, 1.0f, vec3(0.2f, 0.25f, 0.0f),
                                toMat34(rotationX(-PI / 2), pistonPin + dvec3(0, 0.1, 0.24)), TOY_COLOURS[0]);
    std::vector<RigidBody*> parts = {base, crank, rod, piston};
    for (double side : {-1.0, 1.0})
        parts.push_back(addBody(rig, ShapeBox, true, 1.0f, vec3(0.04f, 0.7f, 0.2f),
                                at(side * 0.3, pistonPin.y + 0.2, 0.24), STEEL));

    setJointMotor(addJoint(JointHinge, crank, rig, mat34()), 3.0f, MOTOR_FORCE);
    addJoint(JointHinge, crank, rod, translationTransform(crankPin + dvec3(0, 0, 0.06)));
    addJoint(JointHinge, rod, piston, translationTransform(pistonPin + dvec3(0, 0, 0.18)));
    addJoint(JointSlider, piston, rig, frameAlong(dvec3(0, 1, 0), pistonPin));
    excludeCollisionsBetween(parts);
    frameScene(scene, 3.4, dvec3(0, 0.65, 0));
}

// Cubes hinged edge to edge, alternately at the top and the bottom, held out from a block: the
// chain folds down onto the floor.
void buildFoldingCubes(Scene& scene)
{
    setPhysicsOptions(EARTH_GRAVITY, true, -1.0f);
    Tool* rig = addGroup(scene.root.get());
    addFloor(rig, 3.0f, 1.0f);
    constexpr double HALF = 0.25, GAP = 0.03, HEIGHT = 2.0;
    Tool* previous = addBody(rig, ShapeBox, true, 1.0f, vec3(0.3f, 0.3f, 0.3f), at(-2.2, HEIGHT, 0), FLOOR);
    double rightFace = -2.2 + 0.3;
    for (int k = 0; k < 6; ++k) {
        const double centre = rightFace + GAP + HALF;
        RigidBody* cube = addBody(rig, ShapeBox, false, 0.5f, vec3(float(HALF)), at(centre, HEIGHT, 0),
                                  TOY_COLOURS[size_t(k) % TOY_COLOURS.size()]);
        addJoint(JointHinge, previous, cube, at(rightFace + GAP / 2, HEIGHT + (k % 2 ? -HALF : HALF), 0));
        rightFace = centre + HALF;
        previous = cube;
    }
    frameScene(scene, 2.8, dvec3(-0.5, 1.1, 0));
}

// The wall segments of the maze on a 4 x 4 grid of cells: the rim and a winding path with stubs.
struct MazeWall {
    double x0, y0, x1, y1;
};
constexpr std::array<MazeWall, 10> MAZE_WALLS = {{{0, 0, 4, 0},
                                                   {0, 4, 4, 4},
                                                   {0, 0, 0, 4},
                                                   {4, 0, 4, 4},
                                                   {0, 3, 3, 3},
                                                   {1, 2, 4, 2},
                                                   {0, 1, 3, 1},
                                                   {2, 3, 2, 3.5},
                                                   {2, 1.5, 2, 2},
                                                   {2.5, 0, 2.5, 0.5}}};

// A maze seen from above, tilted towards the bottom of the view (the gravity leans that way), and
// turning slowly about its own normal, so that the downhill way keeps changing and the ball rolls
// on through the corridors.
void buildLabyrinth(Scene& scene)
{
    setPhysicsOptions(vec3(0.0f, -3.0f, -9.5f), false, -10.0f);
    Tool* rig = addGroup(scene.root.get());
    constexpr double CELL = 0.6, ORIGIN = -1.2, BOARD_TOP = 0.05, WALL_HALF = 0.04, WALL_HEIGHT = 0.12;
    constexpr float TURN = 0.35f;
    std::vector<RigidBody*> maze;
    maze.push_back(addBody(rig, ShapeBox, false, 4.0f, vec3(1.3f, 1.3f, float(BOARD_TOP)), mat34(), WOOD));
    for (const MazeWall& wall : MAZE_WALLS) {
        const dvec3 a(ORIGIN + CELL * wall.x0, ORIGIN + CELL * wall.y0, 0);
        const dvec3 b(ORIGIN + CELL * wall.x1, ORIGIN + CELL * wall.y1, 0);
        const double halfLength = length(b - a) / 2 + WALL_HALF;
        const bool alongX = std::abs(b.x - a.x) > std::abs(b.y - a.y);
        const vec3 size = alongX ? vec3(float(halfLength), float(WALL_HALF), float(WALL_HEIGHT))
                                 : vec3(float(WALL_HALF), float(halfLength), float(WALL_HEIGHT));
        // Just clear of the board, so that the turning parts never press on one another.
        const dvec3 centre = (a + b) * 0.5 + dvec3(0, 0, BOARD_TOP + 0.01 + WALL_HEIGHT);
        maze.push_back(addBody(rig, ShapeBox, false, 0.5f, size, translationTransform(centre), STEEL));
    }
    for (RigidBody* part : maze)
        setJointMotor(addJoint(JointHinge, part, rig, mat34()), TURN, MOTOR_FORCE);
    excludeCollisionsBetween(maze);
    addBody(rig, ShapeSphere, false, 0.3f, vec3(0.12f, 0.12f, 0.12f),
            at(ORIGIN + CELL / 2, ORIGIN + 3.5 * CELL, BOARD_TOP + 0.125), TOY_COLOURS[0]);
    frameScene(scene, 2.9);
}

} // namespace

std::vector<DemoSceneRecipe> physicsRecipes()
{
    return {
        {"Physics/Tumblers.tvs", buildTumblers},
        {"Physics/Pong.tvs", buildPong},
        {"Physics/Piston.tvs", buildPiston},
        {"Physics/FoldingCubes.tvs", buildFoldingCubes},
        {"Physics/Labyrinth.tvs", buildLabyrinth},
        {"Physics/Strandbeest.tvs", tav::demo::buildStrandbeest},
    };
}
