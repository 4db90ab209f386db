#pragma once

#include "OpenGL/GL.h"

namespace tav {

// Draws `count` vertices from vertex 0 for a program that makes them from the vertex index alone,
// with the shared vertex array bound (an element's array may still be bound, its enabled arrays
// shorter than the draw).
void drawGeneratedVertices(GLenum mode, int count);

// Draws the attribute-less 4-vertex triangle strip of every full-screen program (the programs make
// their corners from the vertex index), with face culling turned off through the GL state cache;
// culling stays off. Needs a bound vertex array, which the viewport binds once at start-up.
void drawFullScreenQuad();

} // namespace tav
