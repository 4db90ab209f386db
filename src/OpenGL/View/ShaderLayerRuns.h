#pragma once

// The runs of the user's shader-layer groups over a view: groups 0 ("PreScene") and 1
// ("PostScene") work on its G-buffer layers before the composite, groups 2 ("PostComposit") and 3
// ("Final") on its composited colour image. The runs are not built yet: each returns at once.

namespace tav {

class GLVisual;
struct FrameUniforms;

// Group 0 or 1 over the view's layers.
void renderOpaqueShaderLayers(GLVisual& view, const FrameUniforms& uniforms, int group);
// Group 2 or 3 over the view's current image.
void renderFinalShaderLayers(GLVisual& view, const FrameUniforms& uniforms, int group);

} // namespace tav
