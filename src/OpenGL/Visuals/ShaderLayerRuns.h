#pragma once

// The runs of the user's shader-layer groups over a view: groups 0 ("PreScene") and 1
// ("PostScene") work on its G-buffer layers before the composite, groups 2 ("PostComposit") and 3
// ("Final") on its composited colour image. A layer draws either in place, where its stencil mode
// lets it, or into its own output; a new or resized own output is only cleared in its first run.
//
// Nothing runs while shader layers are off or the group is. While the shader manager asks for a
// rebuild (ShaderLayersDirty) the runs only prepare the layers, so that they build, and draw
// nothing.

namespace tav {

class GLVisual;
struct FrameUniforms;

// Group 0 or 1 over the view's layers; in-place layers draw into the view's shader-layer copy of
// them, which then replaces them. Ends with depth writes on and the depth function LESS.
void renderOpaqueShaderLayers(GLVisual& view, const FrameUniforms& uniforms, int group);
// Group 2 or 3 over the view's current image; each in-place layer reads it and draws the other
// image, which becomes the current one.
void renderFinalShaderLayers(GLVisual& view, const FrameUniforms& uniforms, int group);
// The rebuild the shader manager asked for: all four groups run once with a zeroed uniform block,
// then the request is cleared.
void runShaderLayerCompilePass(GLVisual& view);

} // namespace tav
