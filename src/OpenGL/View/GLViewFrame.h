#pragma once

// The frame render of the main view. One call renders one frame: the set-up (the previous frame's
// uniforms kept, the camera, the scene's instance lists, the frame's hovered tool and its marks,
// the frame uniforms and pointer values of the render settings, the cleared G-buffer), the scene's
// composite by render style with tone mapping in COLOR and PBR and the final clamp, and the end
// of the frame (the state cache put back, a pending render to file). GUI thread, with the view's
// OpenGL context current.
//
// Sources: GLViewFrame.cpp (the order of the frame, its set-up and end), GLViewFrameUniforms.cpp
// (the frame uniforms and the pointer values).

#include <cstdint>

namespace tav {

class GLView;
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
