#include "Scene/Tools/SDFTool/SDFShadertoyText.h"

#include "OpenGL/Passes/Rendering.h"
#include "Scene/Tools/SDFTool/SDFGroupLayout.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <cstdio>
#include <cstring>

namespace tav {

// Our own constant under the reserved example domain: no real site is named.
const char* const SHADERTOY_EXPORT_ADDRESS = "https://vandrelis.example";

namespace {

std::string fixed5(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

// Four words of an array slot, as their bits.
template <class T>
std::array<uint32_t, 4> wordsOf(const T* values)
{
    std::array<uint32_t, 4> words;
    std::memcpy(words.data(), values, sizeof words);
    return words;
}

// Marks integer words so that the playground reads them back as ints through intBitsToFloat.
constexpr uint32_t INTEGER_MARK = 0x20000000u;

} // namespace

std::string shadertoyWord(uint32_t word)
{
    char hex[16], decimal[16];
    std::snprintf(hex, sizeof hex, "%x", word);
    std::snprintf(decimal, sizeof decimal, "%u", word);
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

std::string SDFTool::exportShadertoyCommon()
{
    if (isSDFGroupMember(this) || !uniforms(drawList, false, true, false))
        return std::string();
    const SDFGroupArrays& a = uploadedArrays();
    const Rendering& rendering = Rendering::instance();
    ShadertoyCommon common;
    common.bezierSegments = rendering.SDFSegments;
    common.iterations = rendering.SDFIterations;
    common.correction = rendering.SDFStep;
    common.primitives = int(drawList.size());
    common.boxExtent = groupBounds.max - groupBounds.min;
    for (size_t i = 0; i < size_t(common.primitives); ++i) {
        for (size_t k = 0; k < 3; ++k)
            common.values.push_back(wordsOf(a.transform + 12 * i + 4 * k));
        std::array<uint32_t, 4> ids = wordsOf(a.ids + 4 * i);
        for (uint32_t& word : ids)
            word |= INTEGER_MARK;
        common.values.push_back(ids);
        common.values.push_back(wordsOf(a.dimsR + 4 * i));
        common.values.push_back(wordsOf(a.dimsAux + 4 * i));
        std::array<uint32_t, 4> counts = wordsOf(a.n + 4 * i);
        for (size_t k = 0; k < 3; ++k)
            counts[k] |= INTEGER_MARK;
        common.values.push_back(counts);
        common.values.push_back(wordsOf(a.step + 4 * i));
        common.values.push_back(wordsOf(a.clip0 + 4 * i));
        common.values.push_back(wordsOf(a.clip1 + 4 * i));
        for (size_t column = 0; column < 4; ++column)
            common.values.push_back(wordsOf(a.bezier + 16 * i + 4 * column));
    }
    return shadertoyCommonText(common);
}

} // namespace tav
