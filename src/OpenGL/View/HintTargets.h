#pragma once

// The two steps around every batch of hints drawn into the view's hint targets (HintsLayer and
// HintsOverlayLayer: a depth-stencil texture, an RGBA8 colour texture and an RGBA32I id texture,
// in that order): the target made ready and cleared, and the overlay carried into HintsLayer with
// dark contours between different ids. GUI thread, with the view's OpenGL context current.

namespace tav {

class FBO;
class GLView;

// Binds `hints` for drawing with its colour and id textures as draw buffers 0 and 1, clears depth
// to 1, stencil to 0, colour and ids to zero, and leaves the depth test on and the stencil test off.
void prepareHintTarget(FBO& hints);

// While the frame draws hints (view.hintsActive): contours of the overlay's ids over its colour,
// then every overlay pixel that was drawn (depth below 1) replaces the depth, colour and ids of
// HintsLayer there, whatever HintsLayer held. HintsLayer stays bound for drawing with no program in
// use and the depth function back to GL_LESS.
void compositeHintsOverlay(GLView& view);

// Every pixel of the hint target `source` that was drawn (depth below 1) replaces the depth and
// draw buffers 0 (colour) and 1 (ids) of the bound target there. Leaves no program in use and the
// depth function GL_LESS.
void copyHintPixels(FBO& source);

} // namespace tav
