// Edges from depth and normal steps: the largest depth step d and the largest normal change n to
// the right and upper neighbour give the weight e = (1 - smoothstep(10 dz, 20 dz, d)) *
// (1 - smoothstep(0, 0.3, n . n)) of the plain colour against the colour with the contour colour
// mixed in by its alpha. The colour's alpha is kept.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Depth;
uniform sampler2D Normal;
uniform sampler2D Color;
uniform vec4 Contour;
uniform float dz; // 1 / (2 * the far distance)
out vec4 FragColor;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(Depth, 0) - 1;
    ivec2 right = min(pixel + ivec2(1, 0), last);
    ivec2 up = min(pixel + ivec2(0, 1), last);
    float depth = texelFetch(Depth, pixel, 0).r;
    float d = max(abs(texelFetch(Depth, right, 0).r - depth), abs(texelFetch(Depth, up, 0).r - depth));
    vec3 normal = texelFetch(Normal, pixel, 0).xyz;
    vec3 toRight = texelFetch(Normal, right, 0).xyz - normal;
    vec3 toUp = texelFetch(Normal, up, 0).xyz - normal;
    float n2 = max(dot(toRight, toRight), dot(toUp, toUp));
    float e = (1.0 - smoothstep(10.0 * dz, 20.0 * dz, d)) * (1.0 - smoothstep(0.0, 0.3, n2));
    vec4 colour = texelFetch(Color, pixel, 0);
    FragColor = vec4(mix(mix(colour.rgb, Contour.rgb, Contour.a), colour.rgb, e), colour.a);
}
