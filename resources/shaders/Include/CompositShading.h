// What the composites share: curves show in one green, and a face drawn mirrored can be marked in
// the back-face red. Reads the render flags: include RenderFlags.h first.
#ifndef COMPOSIT_SHADING_H
#define COMPOSIT_SHADING_H

const vec4 CURVE_COLOR = vec4(0.0, 1.0, 0.0, 1.0);
const vec4 BACK_FACE_COLOR = vec4(1.0, 0.3, 0.3, 1.0);

bool isCurve(float flags) { return renderObjectType(flags) == 1; }

// The headlight shading of SHADED: n . L, a quarter of it turned back on the side away from the
// light, lifted by a fifth towards 1; the shaded colour c then brightened to (3c + sqrt(c)) / 4.
vec4 shadedColor(vec3 n, vec3 light, vec4 color)
{
    float p = dot(n, light);
    p = p < 0.0 ? -0.25 * p : p;
    vec3 c = color.rgb * mix(p, 1.0, 0.2);
    return vec4((3.0 * c + sqrt(c)) * 0.25, color.a);
}

// A SHADED pixel of the normal target's texel n: curves green, else the front colour, or with
// `markBackFaces` the back-face red on faces drawn mirrored, shaded.
vec4 shadedPixel(vec4 n, vec3 light, vec4 front, bool markBackFaces)
{
    if (isCurve(n.w))
        return CURVE_COLOR;
    bool back = markBackFaces && hasRenderFlag(n.w, FLAG_FLIPPED);
    return shadedColor(n.xyz, light, back ? BACK_FACE_COLOR : front);
}

#endif
