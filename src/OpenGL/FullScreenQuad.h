#pragma once

namespace tav {

// Draws the attribute-less 4-vertex triangle strip of every full-screen program (the programs make
// their corners from the vertex index), with face culling turned off through the GL state cache;
// culling stays off. Needs a bound vertex array, which the viewport binds once at start-up.
void drawFullScreenQuad();

} // namespace tav
