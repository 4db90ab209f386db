#pragma once

// The frame render of the main view. One call renders one frame: the set-up (the previous frame's
// uniforms kept, the camera, the scene's instance lists, the frame's hovered tool and its marks,
// the frame uniforms and pointer values of the render settings, the cleared G-buffer), the input
// step, the scene passes that turn the G-buffer into the frame's image, the post effects, and the
// end of the frame (the state cache put back, a pending render to file). GUI thread, with the
// view's OpenGL context current.
//
// Sources: GLViewFrame.cpp (the order of the frame, its set-up and end), GLViewFrameUniforms.cpp
// (the frame uniforms and the pointer values), GLViewScenePasses.cpp (the scene passes),
// GLViewPostEffects.cpp (the post effects and the frame image's last steps), GLViewHints.cpp (the
// interaction hints and their depth mix).

#include <cstdint>

namespace tav {

class GLView;
class GLVisual;
class Texture2D;
class Tool;

// The tool of the frame's pick: the tool of an open context menu, else the tool under the pointer;
// null when there is none. Set by each frame's set-up.
extern Tool* hoveredTool;

// Renders a frame of the view and answers its image, one of the view's own textures, valid until
// the next frame. A reset asked for during the frame renders the frame once more in its place.
Texture2D* renderFrame(GLView& view);
// The per-frame entry of the frame loop: the frame render (camera playback comes before it).
Texture2D* renderAnimatedFrame(GLView* view, double dt);

// Unless the frame accumulates or a brush action runs: the hovered tool's transform handles and
// control points and, with ShowPivots, every instance's pivot marker, drawn with their ids into the
// hint layer; then HintsOverlayLayer, which the frame's picks read, holds the scene's depth and ids
// with those hints over them (GLViewHandles.cpp).
void renderGrabbableHints(GLView& view);

// The scene passes, from the filled G-buffer to the view's current image with the transparent
// objects mixed in: the smoothed focus depth, the preview instances of a running placement or
// Draw stroke, shader-layer group 1, the shadow cube map, normals from depth during strokes, the
// composite, the object marks (or contours), group 2, shadows, glow, the context elements, the
// edge, occlusion and scattering passes, and the transparent objects. Leaves the view bound for
// drawing with the depth test off.
void renderScenePasses(GLView& view);
// The post effects the render settings switch on (fog, reflections, bloom, tone mapping, lens
// aberration, accumulation, noise, in this order), shader-layer group 3, the final clamp and the
// mix of this frame's hints; answers the frame's image, the view's current image. Depth writes are
// on afterwards, whatever the passes left.
Texture2D* renderPostEffects(GLView& view);

// The hints of the running action (brush circles, the drawn stroke, placement circles, the
// inverse-kinematics chain, the rubber band, pivot axes, curve overlays, cut lines) drawn into the
// view's hint layer and mixed over `image`, the post effects' result, by depth: behind the scene's
// surfaces at a fifth of their alpha. Answers the mixed image (the layers' colour target), or
// `image` itself when no hint was drawn: while accumulating, for a pick of kind 9 and while a
// context menu is open (GLViewHints.cpp).
Texture2D* renderInteractionHints(GLView& view, Texture2D* image);

// Single post effects as the chain runs them, on the current image of a view bound for drawing.
// The screen-space reflections, traced along the reflected view rays over the depth image at the
// reflection target's size, added back by the SSR strength.
void renderReflections(GLView& view);
// The bright part of the image, blurred at four sizes (more rounds at the smaller ones), added on.
void renderBloom(GLVisual& visual);
// The clamped image added into the accumulation sum (restarted when it is the first accumulated
// frame); the current image becomes the mean of the frames summed.
void accumulateFrame(GLView& view);

// The frame uniforms of the render settings from the view's camera matrices, render style and
// size.
void fillFrameUniforms(const GLView& view);
// The same for a target of width x height pixels drawn with the camera matrices as they are (the
// faces of the shadow cube).
void fillFrameUniforms(int width, int height);
// The pointer values of the render settings for this frame (all but the depth under the pointer,
// which the focus smoothing writes later in the frame); restarts the draw number at 1.
void fillMouseBlock(const GLView& view);

} // namespace tav
