#pragma once

// tav::PhysObj: the second base of the tools that own an object of the physics engine (rigid
// bodies and constraint ends): the state of that engine object, the start placement that a
// physics reset restores, and the hooks the scene's physics step calls on it.
//
// States: -1 inactive (the object cannot exist), 0 to be created, 1 live, 2 to be removed,
// 3 removed.

#include "Math/Matrix3.h"
#include "Scene/Tools/Physics/PhysicsRecord.h"

#include <cstdint>

namespace tav {

class Tool;

class PhysObj {
public:
    enum State : int32_t { Inactive = -1, ToCreate = 0, Live = 1, ToRemove = 2, Removed = 3 };

    virtual ~PhysObj() = default;

    virtual bool isActive() const { return state == Live; }
    // Answers the old state, which is kept as the previous one.
    virtual int32_t setState(int32_t newState);
    // Takes the engine object out of the world.
    virtual void remove() { setState(Removed); }
    // Before every frame's step, running or not.
    virtual void prepareStep() {}
    // After every running step: the tool follows the engine.
    virtual void afterStep() {}

    // Removes the engine object, then the start transform and start pivot become the tool's. A
    // start never taken (all zero) leaves the placement as it is.
    void restoreStart(Tool& tool);

    int32_t state = ToCreate;
    int32_t previousState = ToCreate;
    // Restored by a physics reset; all zero while never taken.
    mat34 startTransform = zeroMatrix();
    mat34 startPivot = zeroMatrix();
    // The start has never been taken: the first engine creation takes it from the tool.
    bool startUnset = true;
};

// The physics object of a rigid body or a constraint end; null for every other tool.
PhysObj* physicsObjectOf(Tool* tool);

} // namespace tav
