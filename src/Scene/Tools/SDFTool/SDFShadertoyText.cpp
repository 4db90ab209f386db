/*
 * Builds shader source as one string, from the user's constants down to a switch that returns the
 * packed data by index. Numbers pass through two helpers: shadertoyWord writes the data as
 * integers holding the floats' bits, and fixed5 writes decimals.
 */
#include "Scene/Tools/SDFTool/SDFShadertoyText.h"

#include <cstdio>

namespace tav {

// Our own constant under the reserved example domain: no real site is named.
const char* const SHADERTOY_EXPORT_ADDRESS = "https://vandrelis.example";

namespace {

std::string fixed5(double value)
{
    // A finite value gets a decimal point even when it is whole, so 1 becomes 1.00000 and reads as
    // a float literal in GLSL.
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

} // namespace

std::string shadertoyWord(uint32_t word)
{
    char hex[16], decimal[16];
    std::snprintf(hex, sizeof hex, "%x", word);
    std::snprintf(decimal, sizeof decimal, "%u", word);
    // 255 is ff, four characters with the prefix against three, so decimal wins. A tie goes to
    // hexadecimal: 0x3f800000 and 1065353216 both take ten.
    if (std::string(hex).size() + 2 > std::string(decimal).size())
        return decimal;
    return std::string("0x") + hex;
}

std::string shadertoyCommonText(const ShadertoyCommon& common)
{
    std::string text = std::string("/*** Shadertoy Common - exported from Vandrelis: ") + SHADERTOY_EXPORT_ADDRESS + " ***/\n\n";
    text += "/*** YOU CAN MODIFY THESE ***/\n\n";
    text += "const float FOV = 60.0;\n";
    text += "const float ZOOM = 2.0;\n";
    text += "const int BEZIER_SEGMENTS = " + std::to_string(4 * common.bezierSegments) + ";\n";
    text += "const int MAX_ITERATIONS = " + std::to_string(common.iterations) + ";\n";
    text += "const float CORRECTION = " + fixed5(double(common.correction)) + "; // between 0+ and 1\n";
    text += "\n/*** DO NOT MODIFY ***/\n\n";
    text += "#define N " + std::to_string(common.primitives) + "\n\n";
    text += "vec4 value(int i) { switch (i) {\n";
    text += "#define R(n,i0,i1,i2,i3) case n: return "
            "vec4(intBitsToFloat(i0),intBitsToFloat(i1),intBitsToFloat(i2),intBitsToFloat(i3));\n";
    for (size_t k = 0; k < common.values.size(); ++k) {
        // The break comes before entry 63 and then every 64 entries, so the first line holds 63.
        if (k % 64 == 63)
            text += "\n";
        const auto& v = common.values[k];
        text += "R(" + std::to_string(k) + "," + shadertoyWord(v[0]) + "," + shadertoyWord(v[1]) + ","
                + shadertoyWord(v[2]) + "," + shadertoyWord(v[3]) + ")";
    }
    text += "default: return vec4(0);}}\n";
    text += "\n";
    text += "const vec3 OBB_half_size = vec3(" + fixed5(common.boxExtent.x) + "," + fixed5(common.boxExtent.y) + ","
            + fixed5(common.boxExtent.z) + ");\n";
    return text;
}

} // namespace tav
