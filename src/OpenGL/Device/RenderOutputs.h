#pragma once

// The output locations of every program that draws scene geometry (the shaders' RenderOutputs.h),
// and so the draw-buffer indexes of a layer bound for a geometry pass (GLLayer::setDrawBuffers).

#include "OpenGL/Device/GL.h"

namespace tav {

enum RenderOutput : int {
    OutputObjectItemsElement = 0,
    OutputComponentPatchFaces = 1,
    OutputNormal = 2, // w holds the render flags
    OutputRoughMetal = 3,
    OutputColorAlpha = 4,
    OutputLightThick = 5,
    SIMPLE_OUTPUTS = 3, // rtSIMPLE passes write the first three only
};

// The normal output's vector channels on or off; its w, the render flags, is always written.
inline void writeNormalBuffer(bool vector) { glColorMaski(OutputNormal, vector, vector, vector, GL_TRUE); }

} // namespace tav
