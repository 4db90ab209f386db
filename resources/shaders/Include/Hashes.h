// Hashes for user GLSL (shader layers, object shaders) and the built-in programs: integer hashes
// that mix every input bit into every output bit, and float hashes in [0, 1) built on them from the
// inputs' bit patterns, so that every GPU gives the same values. Needs no other include.
//
// Integer hashes (uint arithmetic wraps modulo 2^32):
//   pcgHash(uint v)      the output step of a PCG generator: s = v * 747796405 + 2891336453,
//                        w = ((s >> ((s >> 28) + 4)) ^ s) * 277803737, hash = (w >> 22) ^ w
//   pcgHash(uvec2..4)    the components folded from the last: pcgHash(x ^ pcgHash(y ^ ...))
//   pcg3d(uvec3 v)       three hashes at once (Jarzynski and Olano): v = v * 1664525 + 1013904223,
//                        then twice each component plus the product of the other two, once with
//                        v ^= v >> 16 in between
//   wangHash(uint v)     Thomas Wang's: (v ^ 61) ^ (v >> 16), * 9, ^ >> 4, * 0x27d4eb2d, ^ >> 15
// Floats:
//   unitFloat(uint h)    the top 24 bits of h as a float in [0, 1)
//   hash11, hash12, hash13 (float, vec2, vec3 in; one float out), hash22, hash33 (as many out as
//   in): unitFloat of the hashes of the inputs' bits; equal inputs give equal values, and inputs
//   one bit apart unrelated ones
//   interleavedGradientNoise(pixel, shift)  fract(52.9829189 * fract(dot(pixel, (0.06711056,
//                        0.00583715)) + shift)) (Jimenez): a per-pixel value in [0, 1) whose
//                        neighbours differ evenly, for dithering and for turning sample patterns from
//                        pixel to pixel; shift 0 is the plain pattern, a frame's time a new one
#ifndef HASHES_H
#define HASHES_H

uint pcgHash(uint v)
{
    uint state = v * 747796405u + 2891336453u;
    uint word = ((state >> ((state >> 28u) + 4u)) ^ state) * 277803737u;
    return (word >> 22u) ^ word;
}
uint pcgHash(uvec2 v) { return pcgHash(v.x ^ pcgHash(v.y)); }
uint pcgHash(uvec3 v) { return pcgHash(v.x ^ pcgHash(v.y ^ pcgHash(v.z))); }
uint pcgHash(uvec4 v) { return pcgHash(v.x ^ pcgHash(v.y ^ pcgHash(v.z ^ pcgHash(v.w)))); }

uvec3 pcg3d(uvec3 v)
{
    v = v * 1664525u + 1013904223u;
    v.x += v.y * v.z;
    v.y += v.z * v.x;
    v.z += v.x * v.y;
    v ^= v >> 16u;
    v.x += v.y * v.z;
    v.y += v.z * v.x;
    v.z += v.x * v.y;
    return v;
}

uint wangHash(uint v)
{
    v = (v ^ 61u) ^ (v >> 16u);
    v *= 9u;
    v ^= v >> 4u;
    v *= 0x27d4eb2du;
    v ^= v >> 15u;
    return v;
}

float unitFloat(uint h) { return float(h >> 8u) * (1.0 / 16777216.0); }

float hash11(float p) { return unitFloat(pcgHash(floatBitsToUint(p))); }
float hash12(vec2 p) { return unitFloat(pcgHash(floatBitsToUint(p))); }
float hash13(vec3 p) { return unitFloat(pcgHash(floatBitsToUint(p))); }

vec2 hash22(vec2 p)
{
    uint h = pcgHash(floatBitsToUint(p));
    return vec2(unitFloat(h), unitFloat(pcgHash(h)));
}

vec3 hash33(vec3 p)
{
    uvec3 h = pcg3d(floatBitsToUint(p));
    return vec3(unitFloat(h.x), unitFloat(h.y), unitFloat(h.z));
}

float interleavedGradientNoise(vec2 pixel, float shift)
{
    return fract(52.9829189 * fract(dot(pixel, vec2(0.06711056, 0.00583715)) + shift));
}

#endif
