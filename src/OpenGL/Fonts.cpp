/*
 * Loads the font image, then derives the cell size from it: width / 32 and height / ROWS.
 */
#include "OpenGL/Fonts.h"

namespace tav {

Fonts::Fonts()
    : Texture2D(":/Fonts/fonts.png", true, GL_CLAMP_TO_EDGE, GL_LINEAR), cellWidth(float(width()) * 0.03125f),
      cellHeight(float(height()) / float(ROWS))
{
}

} // namespace tav
