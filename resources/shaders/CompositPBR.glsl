// PBR: image-based lighting of the albedo by the environment cube. The view ray of the pixel comes
// from its depth through iScreenToView; directions are in view space and turned by iRotation into
// the environment. Lit pixels (the lit flag) get
//   diffuse  = albedo (1 - metalness) E(n, iLevels)
//   specular = F E(reflect(ray, n), sqrt(roughness) iLevels)
// with F the Schlick Fresnel term from F0 = mix(0.04, albedo, metalness), roughness clamped to
// [0.02, 1] and metalness to [0, 0.99]. Unlit pixels keep the albedo; curves are green; the alpha
// is the albedo's.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/CompositShading.h"
uniform samplerCube iCube;
uniform float iLevels;
uniform mat3 iRotation;
uniform sampler2D iRoughMetal;
uniform sampler2D iColorAlpha;
uniform sampler2D iNormal;
uniform sampler2D iDepth;
uniform vec2 iResolution;
uniform float iTime;
uniform mat4 iScreenToView;
out vec4 FragColor;

vec3 viewPoint(vec2 uv, float depth)
{
    vec4 p = iScreenToView * vec4(uv, depth, 1.0);
    return p.xyz / p.w;
}

vec3 environment(vec3 direction, float level) { return textureLod(iCube, iRotation * direction, level).rgb; }

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 n = texelFetch(iNormal, pixel, 0);
    vec4 albedo = texelFetch(iColorAlpha, pixel, 0);
    if (isCurve(n.w)) {
        FragColor = CURVE_COLOR;
        return;
    }
    if (!hasRenderFlag(n.w, FLAG_LIT)) {
        FragColor = albedo;
        return;
    }
    vec2 uv = (vec2(pixel) + 0.5) / iResolution;
    vec3 ray = normalize(viewPoint(uv, texelFetch(iDepth, pixel, 0).r) - viewPoint(uv, 0.0));
    vec2 roughMetal = texelFetch(iRoughMetal, pixel, 0).rg;
    float roughness = clamp(roughMetal.x, 0.02, 1.0);
    float metalness = clamp(roughMetal.y, 0.0, 0.99);
    vec3 normal = normalize(n.xyz);
    vec3 f0 = mix(vec3(0.04), albedo.rgb, metalness);
    float facing = clamp(dot(normal, -ray), 0.0, 1.0);
    vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - facing, 5.0);
    vec3 diffuse = albedo.rgb * (1.0 - metalness) * environment(normal, iLevels);
    vec3 specular = fresnel * environment(reflect(ray, normal), sqrt(roughness) * iLevels);
    FragColor = vec4(diffuse + specular, albedo.a);
}
