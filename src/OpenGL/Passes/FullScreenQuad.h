#pragma once

#include "OpenGL/Device/GL.h"

namespace tav {

// Draws `count` vertices from vertex 0 for a program that makes them from the vertex index alone,
// with the attribute-less vertex array bound.
void drawGeneratedVertices(GLenum mode, int count);

// Draws the attribute-less 4-vertex triangle strip of every full-screen program (the programs make
// their corners from the vertex index), with face culling turned off through the GL state cache;
// culling stays off. Needs a bound vertex array, which the viewport binds once at start-up.
void drawFullScreenQuad();

// Binds, through the GL state cache, the one vertex array without attributes that the viewport
// makes at start-up, for draws whose programs make their corners from the vertex index: an
// element's vertex array may still be bound, and its enabled arrays could be shorter than the draw.
void bindAttributelessVertexArray();

} // namespace tav
