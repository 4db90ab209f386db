#include "StrandbeestScene.h"

#include "DemoScenePlacement.h"
#include "MeshParts.h"
#include "PhysicsSceneParts.h"

#include "Math/Angles.h"
#include "Math/Rotation.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <cmath>
#include <vector>

namespace tav::demo {

namespace {

// Jansen's lengths of the leg's bars, in his units; the crank turns about the origin and the
// frame's pivot of a left leg lies at (-38, -7.8).
constexpr double CRANK = 15.0, FRAME_X = 38.0, FRAME_Y = 7.8;
constexpr double J = 50.0, B = 41.5, K = 61.9, C = 39.3, D = 40.1, E = 55.8, F = 39.4, G = 36.7, H = 65.7, I = 49.0;
// Scene units per Jansen unit, and where the crank turns.
constexpr double UNIT = 0.02;
const dvec3 AXLE(0, 2.0, 0);

constexpr double BAR_HALF = 0.025, BAR_DEPTH = 0.012;
constexpr float BAR_MASS = 0.2f;
const vec4 BAR_COLOUR(0.80f, 0.72f, 0.55f, 1.0f);
const vec4 TRIANGLE_COLOUR(0.90f, 0.55f, 0.25f, 1.0f);

struct Point2 {
    double x, y;
};

// The point at distance r0 from p and r1 from q, on the left of the way from p to q for side 1,
// on its right for side -1.
Point2 circlesMeet(const Point2& p, double r0, const Point2& q, double r1, double side)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double d = std::hypot(dx, dy);
    const double a = (r0 * r0 - r1 * r1 + d * d) / (2.0 * d);
    const double h = std::sqrt(std::max(0.0, r0 * r0 - a * a));
    const double mx = p.x + a * dx / d, my = p.y + a * dy / d;
    return {mx - side * h * dy / d, my + side * h * dx / d};
}

// The joints of one leg: the crank pin, the frame's pivot, the two joints the crank's bars drive,
// the back corner of the upper triangle, the knee and the foot.
struct LegJoints {
    Point2 crankPin, frame, upper, lower, back, knee, foot;
};

LegJoints leftLeg(const Point2& crankPin)
{
    LegJoints leg;
    leg.crankPin = crankPin;
    leg.frame = {-FRAME_X, -FRAME_Y};
    leg.upper = circlesMeet(crankPin, J, leg.frame, B, -1);
    leg.lower = circlesMeet(crankPin, K, leg.frame, C, 1);
    leg.back = circlesMeet(leg.frame, D, leg.upper, E, 1);
    leg.knee = circlesMeet(leg.back, F, leg.lower, G, -1);
    leg.foot = circlesMeet(leg.knee, H, leg.lower, I, -1);
    return leg;
}

// A right leg is the mirror image of the left leg its mirrored crank pin gives.
LegJoints legOnSide(const Point2& crankPin, double side)
{
    if (side < 0)
        return leftLeg(crankPin);
    LegJoints leg = leftLeg({-crankPin.x, crankPin.y});
    for (Point2* p : {&leg.crankPin, &leg.frame, &leg.upper, &leg.lower, &leg.back, &leg.knee, &leg.foot})
        p->x = -p->x;
    return leg;
}

// One leg's parts, in the world at depth z.
class LegBuilder {
public:
    LegBuilder(Tool* parent, const Shared<Element>& cube, double z, std::vector<RigidBody*>& bodies)
        : parent(parent), cube(cube), z(z), bodies(bodies)
    {
    }

    dvec3 world(const Point2& p) const { return AXLE + dvec3(p.x * UNIT, p.y * UNIT, z); }

    RigidBody* bar(const Point2& a, const Point2& b, const vec4& colour)
    {
        const dvec3 from = world(a), to = world(b);
        RigidBody* body = addBody(parent, ShapeBox, false, BAR_MASS,
                                  vec3(float(length(to - from) / 2 + BAR_HALF), float(BAR_HALF), float(BAR_DEPTH)),
                                  toMat34(barTurn(from, to), (from + to) * 0.5), colour);
        bodies.push_back(body);
        return body;
    }

    // A side of a rigid triangle drawn on the triangle's body.
    void side(RigidBody* triangle, const Point2& a, const Point2& b)
    {
        const dvec3 from = world(a), to = world(b);
        addMeshPart(triangle, cube, dvec3(length(to - from) / 2 + BAR_HALF, BAR_HALF, BAR_DEPTH), barTurn(from, to),
                    (from + to) * 0.5, TRIANGLE_COLOUR);
    }

    void hinge(Tool* a, Tool* b, const Point2& at) const
    {
        addJoint(JointHinge, a, b, translationTransform(world(at)));
    }

private:
    static dmat3 barTurn(const dvec3& from, const dvec3& to)
    {
        return rotationZ(std::atan2(to.y - from.y, to.x - from.x));
    }

    Tool* parent;
    const Shared<Element>& cube;
    double z;
    std::vector<RigidBody*>& bodies;
};

void addLeg(LegBuilder& build, const LegJoints& leg, RigidBody* crank, RigidBody* frame)
{
    RigidBody* upperBar = build.bar(leg.crankPin, leg.upper, BAR_COLOUR);
    RigidBody* lowerBar = build.bar(leg.crankPin, leg.lower, BAR_COLOUR);
    RigidBody* frameBar = build.bar(leg.frame, leg.lower, BAR_COLOUR);
    RigidBody* upperTriangle = build.bar(leg.frame, leg.upper, TRIANGLE_COLOUR);
    build.side(upperTriangle, leg.frame, leg.back);
    build.side(upperTriangle, leg.upper, leg.back);
    RigidBody* kneeBar = build.bar(leg.back, leg.knee, BAR_COLOUR);
    RigidBody* lowerTriangle = build.bar(leg.lower, leg.foot, TRIANGLE_COLOUR);
    build.side(lowerTriangle, leg.lower, leg.knee);
    build.side(lowerTriangle, leg.knee, leg.foot);

    build.hinge(crank, upperBar, leg.crankPin);
    build.hinge(crank, lowerBar, leg.crankPin);
    build.hinge(upperBar, upperTriangle, leg.upper);
    build.hinge(lowerBar, lowerTriangle, leg.lower);
    build.hinge(frameBar, frame, leg.frame);
    build.hinge(upperTriangle, frame, leg.frame);
    build.hinge(frameBar, lowerTriangle, leg.lower);
    build.hinge(upperTriangle, kneeBar, leg.back);
    build.hinge(kneeBar, lowerTriangle, leg.knee);
}

} // namespace

void buildStrandbeest(Scene& scene)
{
    setPhysicsOptions(EARTH_GRAVITY, true, -1.0f);
    Tool* rig = addGroup(scene.root.get());
    const Shared<Element> cube = makeCubePart();
    std::vector<RigidBody*> bodies;

    bodies.push_back(addFloor(rig, 2.2f, 0.8f));
    RigidBody* frame = addBody(rig, ShapeBox, true, 1.0f, vec3(float(FRAME_X * UNIT) + 0.06f, 0.06f, 0.04f),
                               translationTransform(AXLE + dvec3(0, -FRAME_Y * UNIT / 2, 0)), FLOOR);
    bodies.push_back(frame);
    bodies.push_back(addBody(rig, ShapeBox, true, 1.0f, vec3(0.05f, float(AXLE.y) / 2, 0.04f),
                             translationTransform(dvec3(0, AXLE.y / 2 - 0.1, -0.05)), FLOOR));

    // The crank's two pins, half a turn apart, each driving a mirrored pair of legs.
    const double start = PI / 6;
    const Point2 pin{CRANK * std::cos(start), CRANK * std::sin(start)};
    RigidBody* crank = addBody(rig, ShapeBox, false, 1.0f, vec3(float(CRANK * UNIT) + 0.03f, 0.03f, 0.03f),
                               toMat34(rotationZ(start), AXLE + dvec3(0, 0, 0.08)), FLOOR);
    bodies.push_back(crank);
    setJointMotor(addJoint(JointHinge, crank, frame, translationTransform(AXLE)), 2.0f, MOTOR_FORCE);

    const struct {
        Point2 pin;
        double depth;
    } pairs[] = {{pin, 0.17}, {{-pin.x, -pin.y}, 0.32}};
    for (const auto& pair : pairs)
        for (double side : {-1.0, 1.0}) {
            LegBuilder build(rig, cube, side * pair.depth, bodies);
            addLeg(build, legOnSide(pair.pin, side), crank, frame);
        }
    excludeCollisionsBetween(bodies);
    frameScene(scene, 3.0, dvec3(0, 1.35, 0));
}

} // namespace tav::demo
