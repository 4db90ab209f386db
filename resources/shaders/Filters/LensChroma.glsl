// Lens chromatic aberration: iSamples taps along the ray from the image centre, out to iDistort
// (in texture units, the same number of pixels both ways) at the image corners. Each output channel
// k averages source channel (iOrder >> 2k) & 3 over the taps with its own spectral weight, red
// near the undisplaced end, blue near the displaced one.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D iImage;
uniform vec2 iDistort;
uniform int iSamples;
uniform int iOrder;
in vec2 vUV;
out vec4 FragColor;

vec3 spectralWeight(float t)
{
    return clamp(vec3(1.0 - 2.0 * t, 1.0 - abs(2.0 * t - 1.0), 2.0 * t - 1.0) + vec3(0.25), 0.0, 1.0);
}

void main()
{
    int samples = max(iSamples, 2);
    ivec3 source = (ivec3(iOrder) >> ivec3(0, 2, 4)) & ivec3(3);
    vec2 ray = (vUV - 0.5) * 2.0 * iDistort;
    vec3 sum = vec3(0.0), weights = vec3(0.0);
    for (int i = 0; i < samples; ++i) {
        float t = float(i) / float(samples - 1);
        vec4 c = texture(iImage, vUV - ray * t);
        vec3 w = spectralWeight(t);
        sum += w * vec3(c[min(source.x, 2)], c[min(source.y, 2)], c[min(source.z, 2)]);
        weights += w;
    }
    FragColor = vec4(sum / weights, texture(iImage, vUV).a);
}
