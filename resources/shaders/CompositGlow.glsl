// The glow of COLOR and PBR, added onto the image: the emitted light times the glow strength,
// tinted by the albedo where the object's colour glows; curves add green. Nothing is added to the
// alpha: the composite already holds the albedo's, which a transparent surface blends by.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/CompositShading.h"
uniform float iGlowStrength;
uniform sampler2D iNormal;
uniform sampler2D iColorAlpha;
uniform sampler2D iLightThick;
out vec4 FragColor;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float flags = texelFetch(iNormal, pixel, 0).w;
    vec4 albedo = texelFetch(iColorAlpha, pixel, 0);
    if (isCurve(flags)) {
        FragColor = vec4(CURVE_COLOR.rgb, 0.0);
        return;
    }
    vec3 glow = iGlowStrength * texelFetch(iLightThick, pixel, 0).rgb;
    if (hasRenderFlag(flags, FLAG_COLOR_GLOWS))
        glow *= albedo.rgb;
    FragColor = vec4(glow, 0.0);
}
