/*
 * Joins the caller's kind and flip with the render settings' two display switches, read anew on
 * each call.
 */
#include "Scene/Base/PassWithDisplayOptions.h"

#include "OpenGL/Passes/Rendering.h"

namespace tav {

TRenderState passWithDisplayOptions(int kind, bool flipped)
{
    const Rendering& rendering = Rendering::instance();
    return TRenderState(kind, rendering.ShowTwoSided, rendering.ShowBackface, flipped);
}

} // namespace tav
