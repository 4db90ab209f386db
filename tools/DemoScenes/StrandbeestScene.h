#pragma once

// The walking linkage: Jansen legs of hinged bars, two mirrored pairs on one motor-driven crank
// with its pins half a turn apart, on a frame held up over the floor so the feet walk in the air.

namespace tav {
class Scene;
}

namespace tav::demo {

void buildStrandbeest(Scene& scene);

} // namespace tav::demo
