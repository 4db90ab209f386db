// The scene's hooks into the physics simulation: each walks the whole tree and lets every rigid
// body and constraint end store, restore, prepare or take back its placement.

#include "Scene/Scene.h"

#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

namespace tav {

void Scene::setPhysicsStartTransforms()
{
    // Opened before the walk, so whatever the saves of all the bodies and constraints record lands
    // in this one group.
    HistoryGroup group("Physics Start Transforms");
    forEachTool(root.get(), [](Tool* tool) {
        if (tool->isRigidBody())
            static_cast<RigidBody*>(tool)->saveStartTransform();
        else if (tool->isConstraint())
            static_cast<Constraint*>(tool)->saveStartTransform();
    });
}

void Scene::resetPhysics()
{
    forEachTool(root.get(), [](Tool* tool) {
        if (PhysObj* physics = physicsObjectOf(tool))
            physics->restoreStart(*tool);
        // Cloth is reset through its element rather than through a physics object. The null test
        // comes first because a tool may carry no element.
        if (tool->element() && tool->element()->Type() == ElementKindSimCloth)
            static_cast<SimCloth*>(tool->element())->resetSimulation();
    });
    // The bodies have just jumped back to their start, so the exclusion pairs count as not
    // applied.
    ScenePhysics::instance().exclusionsApplied = false;
}

void Scene::stopRigidBodies()
{
    forEachTool(root.get(), [](Tool* tool) {
        if (tool->isRigidBody())
            static_cast<RigidBody*>(tool)->resetVelocities();
    });
}

void Scene::stepPhysics(double dt)
{
    ScenePhysics& physics = ScenePhysics::instance();
    // Both lists are emptied before the walk, so nothing from the previous call is left in them.
    physics.stepBodies.clear();
    physics.stepEnds.clear();
    physics.applyGravity();
    forEachTool(root.get(), [](Tool* tool) {
        if (PhysObj* object = physicsObjectOf(tool))
            object->prepareStep();
    });
    physics.removeUnmetObjects();
    physics.excludeOverlappingPairs();
    physics.updateGroundPlane();
    // Everything above also runs while the simulation stands still; a stopped simulation skips the
    // step and the afterStep walk.
    if (!gPhysicsRunning)
        return;
    physics.timeStep = dt;
    physics.step(dt);
    forEachTool(root.get(), [](Tool* tool) {
        if (PhysObj* object = physicsObjectOf(tool))
            object->afterStep();
    });
    // A single-step request is used up by one completed step. With gPhysicsRunning off, the next
    // call returns at the test above unless something switches it on again.
    if (physics.singleStep) {
        physics.singleStep = false;
        gPhysicsRunning = false;
    }
}

} // namespace tav
