#include "ObjectShaderCode.h"

namespace {

// The material outputs of the PBR styles from a colour, the rest of the object's material kept.
const char* const COLOUR_OUTPUTS = R"(
void writeColour(vec3 colour)
{
#ifdef RENDER_PBR
    oColorAlpha = vec4(colour, iObjectColorAlpha.a);
    oLightThick = iObjectLightThick;
    oRoughMetal = iObjectRoughMetal;
#endif
}

// The object's own colour on its outside, `inside` where its back faces show.
void writeSidedColour(vec3 inside)
{
#ifdef RENDER_PBR
    writeColour(gl_FrontFacing ? iObjectColorAlpha.rgb : inside);
#endif
}
)";

// Value noise on the integer lattice, smoothly interpolated, and its sum over octaves.
const char* const NOISE_FUNCTIONS = R"(
float latticeValue(vec3 cell)
{
    return fract(sin(dot(cell, vec3(127.1, 311.7, 74.7))) * 43758.5453);
}

float valueNoise(vec3 p)
{
    vec3 cell = floor(p);
    vec3 f = fract(p);
    vec3 w = f * f * (3.0 - 2.0 * f);
    float x00 = mix(latticeValue(cell), latticeValue(cell + vec3(1, 0, 0)), w.x);
    float x10 = mix(latticeValue(cell + vec3(0, 1, 0)), latticeValue(cell + vec3(1, 1, 0)), w.x);
    float x01 = mix(latticeValue(cell + vec3(0, 0, 1)), latticeValue(cell + vec3(1, 0, 1)), w.x);
    float x11 = mix(latticeValue(cell + vec3(0, 1, 1)), latticeValue(cell + vec3(1, 1, 1)), w.x);
    return mix(mix(x00, x10, w.y), mix(x01, x11, w.y), w.z);
}

float turbulence(vec3 p)
{
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 5; ++i) {
        sum += amplitude * abs(2.0 * valueNoise(p) - 1.0);
        p *= 2.03;
        amplitude *= 0.5;
    }
    return sum;
}
)";

} // namespace

// A wave runs up the object: every vertex moves along its normal, and the normal tilts with the
// wave's slope so that the shading follows the new surface.
const ObjectShaderSections WAVES_SHADER = {
    "",
    R"(// Ripples that run up the object.
lPosition = iMatrices[LOCAL] * vec4(iPosition, 1);
vec3 n = normalize(iNormalMatrices[LOCAL] * iNormal);
float phase = 14.0 * lPosition.y - 3.0 * iTime;
lPosition += n * 0.05 * sin(phase);
lNormal = normalize(n - 0.7 * cos(phase) * (vec3(0.0, 1.0, 0.0) - n * n.y));
)",
    "",
    COLOUR_OUTPUTS,
    R"(writeColour(0.5 + 0.5 * normalize(wNormal));
oNormal = gl_FrontFacing ? vec4(vNormal, iRenderFlags.x) : vec4(-vNormal, iRenderFlags.y);
)",
};

// The triangle's cells are those of Pascal's triangle taken mod 2: in the triangle's own skewed
// coordinates, cell (u, v) is kept when u and v share no bit.
const ObjectShaderSections SIERPINSKI_SHADER = {
    "",
    "",
    "",
    COLOUR_OUTPUTS,
    R"(const int LEVELS = 7;
vec2 p = lPosition.xy + 0.5;
float v = p.y / 0.8660254;
float u = p.x - 0.5 * v;
if (u < 0.0 || v < 0.0 || u + v >= 1.0)
    discard;
ivec2 cell = ivec2(vec2(u, v) * float(1 << LEVELS));
if ((cell.x & cell.y) != 0)
    discard;
writeColour(mix(vec3(0.95, 0.75, 0.2), vec3(0.8, 0.2, 0.3), v));
oNormal = gl_FrontFacing ? vec4(vNormal, iRenderFlags.x) : vec4(-vNormal, iRenderFlags.y);
)",
};

// Six turns of 60 degrees about y, each also mirrored through y = 0. A mirrored copy winds the
// other way, so the normal is taken as placed, not by the facing of the triangle.
const ObjectShaderSections SYMMETRY_SHADER = {
    "",
    "",
    R"(// Instance k: turn k mod 6, mirrored from 6 on.
float angle = float(gl_InstanceID % 6) * 1.0471976;
mat3 turn = mat3(cos(angle), 0.0, -sin(angle), 0.0, 1.0, 0.0, sin(angle), 0.0, cos(angle));
vec3 mirror = gl_InstanceID >= 6 ? vec3(1.0, -1.0, 1.0) : vec3(1.0);
vec3 p = turn * (lPosition + vec3(0.45, 0.3, 0.0)) * mirror;
wPosition = iMatrices[WORLD] * vec4(p, 1);
wNormal = iNormalMatrices[WORLD] * (turn * lNormal * mirror);
)",
    COLOUR_OUTPUTS,
    R"(writeColour(mix(vec3(0.2, 0.5, 0.9), vec3(0.9, 0.4, 0.2), step(0.0, wPosition.y)));
oNormal = vec4(normalize(vNormal), iRenderFlags.x);
)",
};

// Slabs across the world's y axis drifting with time; through the gaps the inside of the object
// shows, in its own colour.
const ObjectShaderSections SLICING_SHADER = {
    "",
    "",
    "",
    COLOUR_OUTPUTS,
    R"(if (fract(wPosition.y * 12.0 - 0.2 * iTime) > 0.55)
    discard;
writeSidedColour(vec3(0.85, 0.2, 0.1));
oNormal = gl_FrontFacing ? vec4(vNormal, iRenderFlags.x) : vec4(-vNormal, iRenderFlags.y);
)",
};

// Solid textures: the colour is a function of the point inside the object, so a cut through it
// (the corner discarded here) shows the same material inside.
const ObjectShaderSections WOOD_SHADER = {
    "",
    "",
    "",
    std::string(COLOUR_OUTPUTS) + NOISE_FUNCTIONS,
    R"(if (lPosition.x + lPosition.y + lPosition.z > 0.45)
    discard;
// Growth rings about the y axis, warped by noise.
vec3 p = lPosition * 4.0;
float rings = fract(length(p.xz) * 3.0 + 0.6 * valueNoise(p * 1.5));
vec3 colour = mix(vec3(0.55, 0.33, 0.16), vec3(0.32, 0.17, 0.07), smoothstep(0.55, 0.9, rings));
writeColour(colour);
oNormal = gl_FrontFacing ? vec4(vNormal, iRenderFlags.x) : vec4(-vNormal, iRenderFlags.y);
)",
};

const ObjectShaderSections MARBLE_SHADER = {
    "",
    "",
    "",
    std::string(COLOUR_OUTPUTS) + NOISE_FUNCTIONS,
    R"(if (lPosition.x + lPosition.y + lPosition.z > 0.45)
    discard;
// Veins where a sine across x, shifted by turbulence, crosses zero.
vec3 p = lPosition * 5.0;
float vein = abs(sin(p.x * 2.0 + 6.0 * turbulence(p)));
vec3 colour = mix(vec3(0.25, 0.27, 0.32), vec3(0.93, 0.92, 0.9), smoothstep(0.0, 0.35, vein));
writeColour(colour);
oNormal = gl_FrontFacing ? vec4(vNormal, iRenderFlags.x) : vec4(-vNormal, iRenderFlags.y);
)",
};
