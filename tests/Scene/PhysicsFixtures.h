#pragma once

// The fixture of the physics tests: a scene of its own over a fresh engine world, rigid bodies and
// joint ends placed in it, frames of the scene's physics step, and the world's options and state
// put back as the program starts after each test.

#include "Scene/SceneEditFixtures.h"

#include "Scene/PhysicsWorldReset.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/BiTool/BiToolSimple.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

namespace tav::test {

constexpr double FRAME = 1.0 / 60.0;

class PhysicsTest : public SceneEditTest {
protected:
    void SetUp() override
    {
        SceneEditTest::SetUp();
        physics.createWorld();
    }

    void TearDown() override
    {
        SceneEditTest::TearDown();
        resetPhysicsWorld(physics);
    }

    // A rigid body of the shape under parent (the scene root for null), half extents 0.5.
    RigidBody* body(const mat34& transform, bool isStatic = false, int32_t shape = ShapeBox, Tool* parent = nullptr)
    {
        auto* made = new RigidBody(shape, isStatic, 1.0f, Shared<Element>(), transform, mat34(), Material());
        (parent ? parent : sceneRoot())->addChild(made);
        return made;
    }

    // A joint end of the kind under parent with its frame as pivot.
    Constraint* end(Tool* parent, int32_t kind, const mat34& frame = mat34())
    {
        auto* made = new Constraint(kind, mat34());
        made->pivot = frame;
        parent->addChild(made);
        return made;
    }

    // Two ends of one joint, the first the reference end.
    static void pair(Constraint* reference, Constraint* other)
    {
        reference->target = other;
        other->target = reference;
        reference->primary = true;
        other->primary = false;
    }

    // Two boxes 2 apart along x hinged at the middle, the first end the reference.
    struct HingedPair {
        RigidBody* a;
        RigidBody* b;
        Constraint* onA;
        Constraint* onB;
    };
    HingedPair hingedPair()
    {
        RigidBody* a = body(mat34());
        RigidBody* b = body(translationTransform(dvec3(2, 0, 0)));
        Constraint* onA = end(a, JointHinge, translationTransform(dvec3(1, 0, 0)));
        Constraint* onB = end(b, JointHinge, translationTransform(dvec3(-1, 0, 0)));
        pair(onA, onB);
        return {a, b, onA, onB};
    }

    // The engine constraint of the joint the end belongs to, whichever end made it.
    static btTypedConstraint* jointOf(const Constraint* oneEnd)
    {
        return oneEnd->constraint ? oneEnd->constraint : oneEnd->partnerConstraint();
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            scene.stepPhysics(FRAME);
    }

    static double height(const Tool* tool) { return tool->worldMatrix().translation().y; }

    ScenePhysics& physics = ScenePhysics::instance();
};

} // namespace tav::test
