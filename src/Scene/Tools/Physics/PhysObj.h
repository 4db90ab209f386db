#pragma once

// tav::PhysObj: the second base of the tools that own an object of the physics engine (rigid
// bodies and constraint ends): the state of that engine object, the frames the simulation needs
// (the parent frame at creation, the start placement that a physics reset restores, the pose the
// engine sees), and the hooks the scene's physics step calls on it.
//
// States: -1 inactive (the object cannot exist), 0 to be created, 1 live, 2 to be removed,
// 3 removed.

#include "Math/Matrix3.h"
#include "Scene/Tools/Physics/PhysicsRecord.h"

#include <cstdint>
#include <ostream>

namespace tav {

class FileInput;
class Tool;

class PhysObj {
public:
    enum State : int32_t { Inactive = -1, ToCreate = 0, Live = 1, ToRemove = 2, Removed = 3 };

    virtual ~PhysObj() = default;

    // Live (kinds add: and the engine object exists).
    virtual bool isActive() const { return state == Live; }
    // Answers the old state, which is kept as the previous one.
    virtual int32_t setState(int32_t newState);
    // The parent matrix the instance lists evaluated for the tool this frame; the one before is
    // kept. A static body is placed relative to it.
    virtual void setParentMatrix(const mat34& M);
    // Makes the engine object.
    virtual void create() { setState(Live); }
    // Takes the engine object out of the world (not Tool::remove, which takes the tool out of the
    // scene).
    virtual void removeFromWorld() { setState(Removed); }
    // The object cannot exist.
    virtual void deactivate() { setState(Inactive); }
    // Before every frame's step, running or not.
    virtual void prepareStep() {}
    // After every running step: the tool follows the engine.
    virtual void afterStep() {}
    // The start transform and start pivot in the scene file: their bytes, write (all zero while the
    // start is unset) and read.
    virtual int32_t startRecordSize() const { return START_RECORD_BYTES; }
    virtual void writeStart(std::ostream& out) const;
    virtual void readStart(FileInput& in);

    // Removes the engine object, then the start transform and start pivot become the tool's. A
    // start never taken (all zero) leaves the placement as it is.
    void restoreStart(Tool& tool);
    // Takes the tool's transform and pivot as the start, when none was taken yet.
    void takeStartOnce(const Tool& tool);

    int32_t state = ToCreate;
    int32_t previousState = ToCreate;
    // The parent frame: the world matrix of the tool's parent when the engine object was (re)built,
    // or as the instance lists last evaluated it; and the one before.
    mat34 parentFrame;
    mat34 previousParentFrame;
    // Restored by a physics reset; all zero while never taken.
    mat34 startTransform = zeroMatrix();
    mat34 startPivot = zeroMatrix();
    // The world matrix of the object as the engine sees it, with the tool's scale put back.
    mat34 world;
    // The start has never been taken: the first engine creation takes it from the tool.
    bool startUnset = true;
    // A rigid body: its world matrix is a reflection. A constraint end: the mirror code of its frame.
    uint8_t mirror = 0;

    static constexpr int32_t START_RECORD_BYTES = 192;
};

// The physics object of a rigid body or a constraint end; null for every other tool.
PhysObj* physicsObjectOf(Tool* tool);

} // namespace tav
