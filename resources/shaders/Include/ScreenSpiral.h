// The spiral of taps of the SSAO and SSSS passes, and view-space positions from their depth image.
// PARAMETERS = (samples, step, strength): tap i (1 .. samples) lies i * i * step from the pixel, in
// texture coordinates of the image's smaller side, turned by the golden angle from tap to tap and
// by an angle hashed per pixel and seeded with Time. ProjectionMatrixInv takes (u, v, depth, 1) to
// view space in units of the view's smaller side, so tap distances and view distances compare.
// The including program includes Math.h and Hashes.h first.
#ifndef SCREEN_SPIRAL_H
#define SCREEN_SPIRAL_H

uniform mat4 ProjectionMatrixInv;
uniform sampler2D Depth;
uniform vec3 PARAMETERS;
uniform float Time;

vec3 viewPosition(vec2 uv, float depth)
{
    vec4 p = ProjectionMatrixInv * vec4(uv, depth, 1.0);
    return p.xyz / p.w;
}

// Along the pixel's ray toward the eye, whatever the projection and its handedness.
vec3 towardEye(vec2 uv) { return viewPosition(uv, 0.0) - viewPosition(uv, 1.0); }

// Depth 1 is the far plane: nothing was drawn there.
bool isBackground(float depth) { return depth >= 1.0; }

bool insideImage(vec2 uv) { return all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0))); }

// The angle of the first tap at this pixel.
float spiralTurn(vec2 pixel)
{
    return TAU * interleavedGradientNoise(pixel, Time);
}

int spiralSamples() { return int(PARAMETERS.x); }

// The distance of the last tap.
float spiralRadius() { return PARAMETERS.x * PARAMETERS.x * PARAMETERS.y; }

// Tap i around the pixel at uv, moved to the centre of its texel: the depth read there then
// belongs to the position computed from it.
vec2 spiralTap(vec2 uv, int i, float turn)
{
    vec2 size = vec2(textureSize(Depth, 0));
    float angle = float(i) * GOLDEN_ANGLE + turn;
    vec2 offset = float(i * i) * PARAMETERS.y * vec2(cos(angle), sin(angle)) * (min(size.x, size.y) / size);
    return (floor((uv + offset) * size) + 0.5) / size;
}

// Tap i around the pixel at uv whose view position is `centre`: the tap's texture coordinates
// and the view-space vector from the pixel to it. False for a tap outside the image or on the
// background.
bool spiralTapFrom(vec2 uv, vec3 centre, int i, float turn, out vec2 tap, out vec3 toTap)
{
    tap = spiralTap(uv, i, turn);
    float depth = texture(Depth, tap).r;
    if (!insideImage(tap) || isBackground(depth))
        return false;
    toTap = viewPosition(tap, depth) - centre;
    return true;
}

#endif
