// The point light's shadow: the colour of every object pixel times mix(1, shade, strength). The
// shade is the light's visibility from the shadow cube map, compared a little nearer to the light
// the more grazing the light falls, and faded out towards grazing light; a pixel facing away from
// the light is fully shaded.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D iColor;
uniform sampler2D iDepth;
uniform sampler2D iNormal; // view-space normal
uniform samplerCubeShadow iShadow;
uniform vec2 iResolution;
uniform vec2 iDepthCompute;       // ((f + n) / (f - n), 2 f n / (f - n)) of the cube faces' projection
uniform vec4 iLightPositionAlpha; // the light's world position and the shadow strength
uniform mat4 iScreenToWorld;
uniform mat3 iScreenToWorldRotation;
uniform float iBias;
out vec4 FragColor;

// The window depth the cube face along the major axis of `fromLight` stores for that point.
float cubeDepth(vec3 fromLight)
{
    vec3 a = abs(fromLight);
    float major = max(a.x, max(a.y, a.z));
    return (iDepthCompute.x + iDepthCompute.y / -major + 1.0) * 0.5;
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 colour = texelFetch(iColor, pixel, 0);
    float depth = texelFetch(iDepth, pixel, 0).r;
    vec4 world = iScreenToWorld * vec4(gl_FragCoord.xy / iResolution, depth, 1.0);
    vec3 fromLight = world.xyz / world.w - iLightPositionAlpha.xyz;
    vec3 normal = iScreenToWorldRotation * texelFetch(iNormal, pixel, 0).xyz;
    float cosine = -dot(normalize(fromLight), normal);
    float shade = 0.0;
    if (cosine > 0.0) {
        float bias = clamp(iBias * sqrt(1.0 / (cosine * cosine) - 1.0), 0.3 * iBias, 2.0 * iBias);
        shade = texture(iShadow, vec4(fromLight, cubeDepth(fromLight) - bias)) * smoothstep(0.05, 0.2, cosine);
    }
    FragColor = vec4(colour.rgb * mix(1.0, shade, iLightPositionAlpha.w), colour.a);
}
