/*
 * Holds the glyph atlas as a texture and derives the cell size from the loaded image.
 */
#include "OpenGL/Passes/Fonts.h"

namespace tav {

Fonts::Fonts()
    : Texture2D(ATLAS, true, GL_CLAMP_TO_EDGE, GL_LINEAR), cellWidth(float(width()) * 0.03125f),
      cellHeight(float(height()) / float(ROWS))
{
}

void Fonts::releaseTexture()
{
    release();
    load(ATLAS, true, GL_CLAMP_TO_EDGE, GL_LINEAR);
}

} // namespace tav
