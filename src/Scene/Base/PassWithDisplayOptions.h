#pragma once

#include "Scene/Base/TRenderState.h"

namespace tav {

// The pass of a render kind as the render settings show it: two-sided with ShowTwoSided, back
// faces marked with ShowBackface. The layer passes draw with it, and the instance lists pick each
// entry's program by it, so both see the same pass.
TRenderState passWithDisplayOptions(int kind, bool flipped = false);

} // namespace tav
