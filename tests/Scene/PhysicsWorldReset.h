#pragma once

// Puts the program-wide physics world back as the program starts: no engine world, no exclusion
// pairs, queued tests or step sets, the default options, the simulation running.

#include "Scene/ScenePhysics.h"

namespace tav::test {

inline void resetPhysicsWorld(ScenePhysics& physics)
{
    physics.destroyWorld();
    physics.exclusions.clear();
    physics.pendingOverlapTests.clear();
    physics.stepBodies.clear();
    physics.stepEnds.clear();
    physics.speed = 1.0f;
    physics.gravity = vec3(0.0f, -10.0f, 0.0f);
    physics.groundEnabled = true;
    physics.groundHeight = -10.0f;
    physics.timeStep = 0.0;
    physics.exclusionsApplied = false;
    physics.keepExclusionsOnDetach = false;
    physics.wakeRequested = false;
    gPhysicsRunning = true;
}

} // namespace tav::test
