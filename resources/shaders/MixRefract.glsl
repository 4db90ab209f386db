// The transparent composite over the opaque image. Behind each transparent pixel the opaque image
// is looked up displaced by the surface normal times the refraction strength (alpha of Refraction)
// and wh, and blurred by the roughness: k = sqrt(roughness) * 4 runs from the sharp image (0)
// through the four blur levels (1 to 4), the two levels around k mixed by its fraction. A pixel
// of alpha 0 is not displaced. With TEST_OPAQUE, transparent surfaces behind the opaque depth are
// discarded, so the target keeps what it holds there.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Opaques[5];
uniform sampler2D Transparent;
uniform sampler2D Refraction;
uniform sampler2D Normal;
uniform sampler2D Material;
uniform vec2 wh;
#ifdef TEST_OPAQUE
uniform sampler2D OpaqueDepth;
uniform sampler2D TransparentDepth;
#endif
in vec2 vUV;
out vec4 FragColor;

const int BLUR_LEVELS = 4;

// The levels differ in size, so they are looked up by texture coordinate; an array of samplers
// may only be indexed uniformly, and k varies per pixel.
vec4 opaqueAt(int level, vec2 uv)
{
    switch (level) {
    case 0: return textureLod(Opaques[0], uv, 0.0);
    case 1: return textureLod(Opaques[1], uv, 0.0);
    case 2: return textureLod(Opaques[2], uv, 0.0);
    case 3: return textureLod(Opaques[3], uv, 0.0);
    default: return textureLod(Opaques[4], uv, 0.0);
    }
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
#ifdef TEST_OPAQUE
    if (texelFetch(TransparentDepth, p, 0).r > texelFetch(OpaqueDepth, p, 0).r)
        discard;
#endif
    vec4 t = texelFetch(Transparent, p, 0);
    float refraction = texelFetch(Refraction, p, 0).a;
    float roughness = clamp(texelFetch(Material, p, 0).r, 0.0, 1.0);
    vec2 offset = t.a == 0.0 ? vec2(0.0) : refraction * wh * texelFetch(Normal, p, 0).xy;
    vec2 uv = vUV - offset;
    float k = sqrt(roughness) * float(BLUR_LEVELS);
    int level = int(floor(k));
    vec4 opaque = mix(opaqueAt(level, uv), opaqueAt(min(level + 1, BLUR_LEVELS), uv), k - float(level));
    FragColor = vec4(mix(opaque.rgb, t.rgb, t.a), 1.0);
}
