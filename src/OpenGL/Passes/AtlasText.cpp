/*
 * Draws a string as one textured quad per visible character, cut from a font atlas. Uniforms
 * common to the whole text are set once, then each character sets its position and atlas cell
 * before its quad. No shader is bound here, so the matching one must be current before the call.
 */
#include "OpenGL/Passes/AtlasText.h"

#include "OpenGL/Passes/Fonts.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Shaders/Shader.h"

#include <cmath>

namespace tav {

namespace {

const std::string ATLAS_IMAGE = "Image", COLOR = "color", TEXSCALE = "texscale", SCALE = "scale", OFFSET = "offset",
                  TEXOFFSET = "texoffset";

constexpr int SPACE = ' ';

} // namespace

void drawText(Fonts& font, const std::string& text, const vec2& position, const vec2& viewport, uint32_t color,
              float scale)
{
    if (text.empty())
        return;
    const float f = 1.0f / scale;
    vec2 p = position * f;
    const vec2 c = vec2(font.cellWidth, font.cellHeight) * f;
    const vec2 h = viewport * f * 0.5f;
    static const vec2 s(1.0f * 0.03125f, 1.0f / 3.0f);

    Shader::setUniform(ATLAS_IMAGE, font.unit());
    Shader::setUniform(COLOR, unpackColor(color));
    Shader::setUniform(TEXSCALE, s);
    Shader::setUniform(SCALE, c / h * f);
    for (const char ch : text) {
        // Bytes above 127 turn negative and are not drawn, yet they still advance the pen.
        const int k = int(static_cast<signed char>(ch)) - Fonts::FIRST_CHARACTER;
        if (ch != SPACE && k >= 0 && k < Fonts::COLUMNS * Fonts::ROWS) {
            const int column = k % Fonts::COLUMNS, row = k / Fonts::COLUMNS;
            // Rounds to whole units, then maps to clip space: at scale 1 in a viewport 800 wide, x
            // = 200 gives 200 / 400 - 1 = -0.5.
            Shader::setUniform(OFFSET, vec2(std::round(p.x), std::round(p.y)) / h - vec2(1.0f));
            // Rows are counted from the top of the atlas while the texture offset grows upwards,
            // hence the flip.
            Shader::setUniform(TEXOFFSET, vec2(float(column) * s.x, float(Fonts::ROWS - 1 - row) * s.y));
            drawFullScreenQuad();
        }
        p.x += c.x * f;
    }
}

} // namespace tav
