#pragma once

namespace tav {

// The current animation time of the scene in seconds, set by Scene::advanceTime and copied into
// every tool by Tool::setTime.
extern double animationTime;

} // namespace tav
