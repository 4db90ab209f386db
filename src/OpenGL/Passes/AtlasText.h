#pragma once

#include "Math/Vector.h"

#include <cstdint>
#include <string>

namespace tav {

class Fonts;

// Draws one line of text from the letter atlas into the bound framebuffer with the program the
// caller has enabled (the catalogue's ShaderDrawLetter), one quad per character that is not a
// space, each advancing one cell width. `position` (the lower left corner of the first glyph) and
// `viewport` are in pixels; `color` holds r in its low byte up to a in its high byte; `scale`
// divides every size. The atlas stays bound; characters outside 32..127 only advance.
void drawText(Fonts& font, const std::string& text, const vec2& position, const vec2& viewport, uint32_t color,
              float scale);

} // namespace tav
