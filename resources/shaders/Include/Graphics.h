// Drawing helpers for user GLSL (shader layers, object shaders) and the built-in programs: 2-D
// shapes by their signed distance (negative inside), their anti-aliased coverage, compositing and
// colour conversions. Needs no other include; nothing here takes derivatives, so every function
// works in the vertex stage too.
//
// Shapes and coverage:
//   sdCircle(p, r)             the circle of radius r about the origin
//   sdRectangle(p, halfSize)   the axis-aligned rectangle of half size halfSize about the origin
//   sdSegment(p, a, b)         the distance to the segment from a to b (a line of width 0)
//   coverage(d, pixel)         how much of a pixel of size `pixel` (in the units of d) a shape at
//                              signed distance d covers: 1 inside, 0 outside, a linear ramp one
//                              pixel wide across the edge; pass fwidth(d) for the screen's pixel
// Compositing (straight, not premultiplied, alpha):
//   over(top, bottom)          top laid over bottom: alpha a_t + a_b (1 - a_t), colour weighted by
//                              each alpha's share; transparent black when both are transparent
// Colour:
//   luminance(rgb)             the Rec. 709 weights 0.2126, 0.7152, 0.0722 of linear rgb
//   hsvToRgb(hsv), rgbToHsv(rgb)  hue, saturation and value in 0..1 (hue 1 is red again)
//   srgbToLinear(c), linearToSrgb(c)  the sRGB transfer curve: c / 12.92 below 0.04045, else
//                              ((c + 0.055) / 1.055)^2.4, and its inverse
//   cosinePalette(t, a, b, c, d)  a + b cos(2 pi (c t + d)), a smooth colour ramp over t
#ifndef GRAPHICS_H
#define GRAPHICS_H

float sdCircle(vec2 p, float r) { return length(p) - r; }

float sdRectangle(vec2 p, vec2 halfSize)
{
    vec2 d = abs(p) - halfSize;
    return length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0);
}

float sdSegment(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a, ap = p - a;
    float along = dot(ab, ab) > 0.0 ? clamp(dot(ap, ab) / dot(ab, ab), 0.0, 1.0) : 0.0;
    return length(ap - along * ab);
}

float coverage(float d, float pixel) { return clamp(0.5 - d / max(pixel, 1e-20), 0.0, 1.0); }

vec4 over(vec4 top, vec4 bottom)
{
    float alpha = top.a + bottom.a * (1.0 - top.a);
    if (alpha <= 0.0)
        return vec4(0.0);
    return vec4((top.rgb * top.a + bottom.rgb * bottom.a * (1.0 - top.a)) / alpha, alpha);
}

float luminance(vec3 rgb) { return dot(rgb, vec3(0.2126, 0.7152, 0.0722)); }

vec3 hsvToRgb(vec3 hsv)
{
    vec3 k = clamp(abs(mod(hsv.x * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return hsv.z * mix(vec3(1.0), k, hsv.y);
}

vec3 rgbToHsv(vec3 rgb)
{
    float high = max(rgb.r, max(rgb.g, rgb.b)), low = min(rgb.r, min(rgb.g, rgb.b)), chroma = high - low;
    float hue = 0.0;
    if (chroma > 0.0) {
        if (high == rgb.r)
            hue = mod((rgb.g - rgb.b) / chroma, 6.0);
        else if (high == rgb.g)
            hue = (rgb.b - rgb.r) / chroma + 2.0;
        else
            hue = (rgb.r - rgb.g) / chroma + 4.0;
    }
    return vec3(hue / 6.0, high > 0.0 ? chroma / high : 0.0, high);
}

// The boolean mix picks a branch without weighing the other, whose pow may be undefined there.
vec3 srgbToLinear(vec3 c)
{
    vec3 curve = pow(max((c + 0.055) / 1.055, vec3(0.0)), vec3(2.4));
    return mix(c / 12.92, curve, greaterThanEqual(c, vec3(0.04045)));
}

vec3 linearToSrgb(vec3 c)
{
    vec3 curve = 1.055 * pow(max(c, vec3(0.0)), vec3(1.0 / 2.4)) - 0.055;
    return mix(c * 12.92, curve, greaterThanEqual(c, vec3(0.0031308)));
}

vec3 cosinePalette(float t, vec3 a, vec3 b, vec3 c, vec3 d) { return a + b * cos(6.28318530717959 * (c * t + d)); }

#endif
