// The cloth's elongation pass, one fragment per constraint: the correction of the pair, its
// difference vector times (1 - rest length / length) times K.x, so each end closes a share K.x of
// the excess. Coincident ends have no direction to pull along and get no correction. Padding
// (x = -1) is discarded.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform isampler2D iConstraints;
uniform sampler2D iLengths;
uniform sampler2D iPositions;
uniform vec4 K;
layout(location = 0) out vec3 elongation;

void main()
{
    ivec2 own = ivec2(gl_FragCoord.xy);
    ivec4 ends = texelFetch(iConstraints, own, 0);
    if (ends.x == -1)
        discard;
    vec3 d = texelFetch(iPositions, ends.zw, 0).xyz - texelFetch(iPositions, ends.xy, 0).xyz;
    float L = length(d);
    elongation = L < 1e-12 ? vec3(0.0) : d * ((1.0 - texelFetch(iLengths, own, 0).x / L) * K.x);
}
