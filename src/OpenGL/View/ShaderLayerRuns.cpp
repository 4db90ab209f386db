/*
 * Both runs have empty bodies and leave view and uniforms untouched.
 */
#include "OpenGL/View/ShaderLayerRuns.h"

namespace tav {

void renderOpaqueShaderLayers(GLVisual&, const FrameUniforms&, int) {}

void renderFinalShaderLayers(GLVisual&, const FrameUniforms&, int) {}

} // namespace tav
