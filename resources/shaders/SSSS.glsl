// Screen-space subsurface scattering: the colour spread over a spiral of taps
// (Include/ScreenSpiral.h), each weighted by a Gaussian of its view-space distance from the pixel,
// so light spreads along the pixel's surface and not across a depth step; mixed in by
// PARAMETERS.z. Alpha is kept.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/Hashes.h"
#include ":/shaders/Include/ScreenSpiral.h"
uniform sampler2D Image;
uniform sampler2D Normal;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    vec4 colour = texture(Image, vUV);
    float depth = texture(Depth, vUV).r;
    if (isBackground(depth)) {
        FragColor = colour;
        return;
    }
    vec3 centre = viewPosition(vUV, depth);
    float radius2 = spiralRadius() * spiralRadius();
    float turn = spiralTurn(gl_FragCoord.xy);
    vec3 sum = colour.rgb;
    float weights = 1.0;
    for (int i = 1; i <= spiralSamples(); ++i) {
        vec2 tap;
        vec3 toTap;
        if (!spiralTapFrom(vUV, centre, i, turn, tap, toTap))
            continue;
        float weight = exp(-dot(toTap, toTap) / radius2);
        sum += weight * texture(Image, tap).rgb;
        weights += weight;
    }
    FragColor = vec4(mix(colour.rgb, sum / weights, PARAMETERS.z), colour.a);
}
