// The values of the render settings that every shader pass of a frame reads: the frame uniforms
// from the camera set-up, and the pointer values (brush radii, the pointer in the world and over
// the view, the modifier keys and whether the brush is down).

#include "OpenGL/GLViewFrame.h"

#include "KeyboardState.h"
#include "Math/Matrix4.h"
#include "OpenGL/GLView.h"
#include "OpenGL/PointerState.h"
#include "OpenGL/Rendering.h"
#include "OpenGL/ViewMatrices.h"

namespace tav {

namespace {

// A screen point (0..1 on every axis) through a float matrix, divided by w.
vec3 screenPointThrough(const Matrix4f& m, const vec3& p)
{
    Matrix4 wide;
    for (int i = 0; i < 16; ++i)
        wide[i] = double(m[size_t(i)]);
    const dvec4 r = rowVectorTimesMatrix4(dvec4(double(p.x), double(p.y), double(p.z), 1.0), wide);
    return vec3(float(r.x / r.w), float(r.y / r.w), float(r.z / r.w));
}

} // namespace

void fillFrameUniforms(const GLView& view)
{
    FrameUniforms& uniforms = Rendering::instance().frameUniforms;
    uniforms.colorOrPbr = Rendering::instance().RenderStylePBRorCOLOR();
    uniforms.viewport = {view.Width, view.Height};
    uniforms.setCameraMatrices(viewMatrices);
}

void fillMouseBlock(const GLView& view)
{
    Rendering& rendering = Rendering::instance();
    rendering.BrushRadiusPixels = brushSize * 0.5f;
    const vec2 overView(rendering.MousePosition.x / float(view.Width), rendering.MousePosition.y / float(view.Height));
    rendering.MouseWorld =
        screenPointThrough(rendering.frameUniforms.iScreenToWorld, vec3(overView.x, overView.y, rendering.MouseDepth));
    if (ShaderLayerMouseMode == ShaderLayerMouseContinuous)
        rendering.ShaderLayerPointer = overView;
    rendering.MouseModifiers = (keyboardState.held(KeyShift) ? Rendering::MODIFIER_SHIFT : 0)
        | (keyboardState.held(KeyControl) ? Rendering::MODIFIER_CTRL : 0);
    rendering.BrushRadiusWorld = length(view.brushScaleVector(true)) * rendering.BrushRadiusPixels;
    rendering.MouseDown = pointerState.buttons[0] != 0 && pointerState.buttons[1] != 0;
    rendering.ObjectIndex = 1; // the frame's draws number their instances from 1
}

} // namespace tav
