// Screen-space reflections, drawn at the reflection target's size (iResolution). From every surface
// pixel iRAYS rays leave along the view ray reflected about the normal, spread over a cone about
// that mirror direction: the cone of cosine iRoughness, or with iRoughness -1 the cone of half angle
// roughness² × 90° from iRoughMetal. A straight ray stays straight in screen space, its depth
// varying linearly, so each ray marches from its pixel to where it leaves the screen (or would
// pass the eye), over the depth image: it hits where it has passed behind the stored depth by less
// than twice the view-space length of one step; a ray that leaves the screen, or passes behind
// everything, hits nothing. The noise image, moved by iFrame, chooses the rays and the offset of
// their steps anew in every frame.
// Output: the colours of iImage at the hits, each faded out near the screen border, summed over
// all rays and divided by their number; alpha the fraction of rays that hit, faded alike. The
// colour is thus the mean hit colour times the alpha, and adding it back fades with the hits.
// Every image is read at level 0: the view's images have mipmaps, and the coordinates a ray
// reaches vary too unevenly between pixels to choose a level by.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
uniform sampler2D iImage;
uniform sampler2D iDepth;
uniform sampler2D iNormal;
uniform sampler2D iRoughMetal;
uniform sampler2D iNoise;
uniform mat4 iScreenToView;
uniform mat4 iViewToScreen;
uniform ivec2 iFrame;
uniform vec2 iResolution;
uniform float iRoughness;
uniform int iRAYS;
out vec4 FragColor;

const int STEPS = 48;
// Hits fade out over this distance from the screen border (texture coordinates).
const float BORDER_FADE = 0.05;
// A ray tests the depth only from this many depth-image pixels away from its start: nearer, the
// depth image's own steps would hide the surface it leaves.
const float START_PIXELS = 2.0;
// The end of a ray stays in front of the eye: its w at least this share of the start's.
const float MIN_W_SHARE = 0.01;

vec3 viewPoint(vec2 uv, float depth)
{
    vec4 p = iScreenToView * vec4(uv, depth, 1.0);
    return p.xyz / p.w;
}

// Four values in [0, 1) for ray i of this pixel: the noise image (values in [-1, 1)) read at a
// place moved by the ray and by iFrame.x, its channels turned round by iFrame.y.
vec4 rayNoise(int i)
{
    ivec2 at = (ivec2(gl_FragCoord.xy) + ivec2(37 * i + 111 * iFrame.x, 59 * i + 71 * iFrame.x)) & ivec2(511);
    vec4 n = texelFetch(iNoise, at, 0);
    int turn = iFrame.y & 3;
    n = turn == 1 ? n.yzwx : turn == 2 ? n.zwxy : turn == 3 ? n.wxyz : n;
    return clamp(0.5 * n + 0.5, 0.0, 0.999999);
}

// A direction in the cone of cosine cosMax about the unit axis, uniform over its solid angle for
// u uniform in the unit square.
vec3 coneDirection(vec3 axis, float cosMax, vec2 u)
{
    float c = mix(1.0, cosMax, u.x);
    float s = sqrt(max(0.0, 1.0 - c * c));
    float phi = TAU * u.y;
    vec3 t, b;
    orthonormalBasis(axis, t, b);
    return c * axis + s * (cos(phi) * t + sin(phi) * b);
}

// The ray from the view point p along d, reaching at most `reach`, marched in screen space with its
// steps moved by `jitter` (0 .. 1): the faded hit colour with the fade as alpha, or zero.
vec4 march(vec3 p, vec3 d, float reach, float jitter)
{
    vec4 start = iViewToScreen * vec4(p, 1.0);
    vec4 end = iViewToScreen * vec4(p + d * reach, 1.0);
    float minW = MIN_W_SHARE * start.w;
    if (end.w < minW)
        end = mix(start, end, (start.w - minW) / (start.w - end.w));
    vec3 a = start.xyz / start.w;
    vec3 delta = end.xyz / end.w - a;
    // Up to where the ray leaves the unit cube of screen space.
    float t = 1.0;
    for (int k = 0; k < 3; ++k) {
        if (delta[k] > 0.0)
            t = min(t, (1.0 - a[k]) / delta[k]);
        else if (delta[k] < 0.0)
            t = min(t, -a[k] / delta[k]);
    }
    delta *= max(t, 0.0);
    vec2 depthPixels = vec2(textureSize(iDepth, 0));
    vec3 previous = p;
    for (int k = 1; k <= STEPS; ++k) {
        vec3 s = a + delta * ((float(k) - jitter) / float(STEPS));
        vec3 q = viewPoint(s.xy, s.z);
        float stepLength = distance(q, previous);
        previous = q;
        if (length((s.xy - a.xy) * depthPixels) < START_PIXELS)
            continue;
        float depth = textureLod(iDepth, s.xy, 0.0).r;
        if (depth >= 1.0 || s.z <= depth)
            continue;
        if (distance(q, viewPoint(s.xy, depth)) > 2.0 * stepLength)
            continue;
        vec2 border = min(s.xy, 1.0 - s.xy);
        float fade = smoothstep(0.0, BORDER_FADE, min(border.x, border.y));
        return vec4(textureLod(iImage, s.xy, 0.0).rgb * fade, fade);
    }
    return vec4(0.0);
}

void main()
{
    FragColor = vec4(0.0);
    vec2 uv = gl_FragCoord.xy / iResolution;
    float depth = textureLod(iDepth, uv, 0.0).r;
    vec3 n = textureLod(iNormal, uv, 0.0).xyz;
    if (depth >= 1.0 || dot(n, n) < 1e-10 || iRAYS < 1)
        return;
    vec3 near = viewPoint(uv, 0.0);
    vec3 far = viewPoint(uv, 1.0);
    vec3 ray = normalize(far - near);
    vec3 normal = normalize(n);
    if (dot(normal, ray) > 0.0)
        normal = -normal;
    vec3 mirror = reflect(ray, normal);
    float cosMax = iRoughness;
    if (iRoughness < 0.0) {
        float roughness = clamp(textureLod(iRoughMetal, uv, 0.0).r, 0.0, 1.0);
        cosMax = cos(roughness * roughness * HALF_PI);
    }
    vec3 p = viewPoint(uv, depth);
    float reach = distance(near, far);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < iRAYS; ++i) {
        vec4 u = rayNoise(i);
        vec3 d = coneDirection(mirror, cosMax, u.xy);
        // A ray of the cone that dips under the surface is mirrored back above it.
        if (dot(d, normal) < 0.0)
            d = reflect(d, normal);
        sum += march(p, d, reach, u.z);
    }
    FragColor = sum / float(iRAYS);
}
