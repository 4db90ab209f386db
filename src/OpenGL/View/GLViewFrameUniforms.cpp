// The values of the render settings that every shader pass of a frame reads: the frame uniforms
// from the camera set-up, and the pointer values (brush radii, the pointer in the world and over
// the view, the modifier keys and whether the brush is down).

#include "OpenGL/View/GLViewFrame.h"

#include "KeyboardState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/View/GLView.h"

namespace tav {

void fillFrameUniforms(int width, int height)
{
    FrameUniforms& uniforms = Rendering::instance().frameUniforms;
    uniforms.colorOrPbr = Rendering::instance().RenderStylePBRorCOLOR();
    uniforms.viewport = {width, height};
    uniforms.setCameraMatrices(viewMatrices);
}

void fillFrameUniforms(const GLView& view) { fillFrameUniforms(view.Width, view.Height); }

void fillMouseBlock(const GLView& view)
{
    Rendering& rendering = Rendering::instance();
    rendering.BrushRadiusPixels = brushSize * 0.5f;
    const vec2 overView(rendering.MousePosition.x / float(view.Width), rendering.MousePosition.y / float(view.Height));
    rendering.MouseWorld =
        toVec3(view.unproject(rendering.MousePosition.x, rendering.MousePosition.y, rendering.MouseDepth));
    if (ShaderLayerMouseMode == ShaderLayerMouseContinuous)
        rendering.ShaderLayerPointer = overView;
    rendering.MouseModifiers = (keyboardState.held(KeyShift) ? Rendering::MODIFIER_SHIFT : 0)
        | (keyboardState.held(KeyControl) ? Rendering::MODIFIER_CTRL : 0);
    rendering.BrushRadiusWorld = length(view.brushScaleVector(true)) * rendering.BrushRadiusPixels;
    rendering.MouseDown = pointerState.buttons[0] != 0 && pointerState.held(0);
    rendering.ObjectIndex = 1; // the frame's draws number their instances from 1
}

} // namespace tav
