// The paint commit: each corner's material moves towards the brush material by the weight of its
// vertex (at most 1), on the channels the masks select. PARAMETERS: [0] colour-alpha, [1]
// light-thickness (0..8191), [2] masks (colour, alpha, light, thickness), [3] (roughness,
// metalness, their masks), roughness and metalness 0..4095.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/MaterialUtils.h"
#include ":/shaders/Include/ClayRecords.h"
uniform isampler2D iEdgesVE;
uniform usampler2D iEdgesMaterial;
uniform sampler2D iVerticesWeight;
uniform vec4 PARAMETERS[4];
layout(location = 0) out uvec4 oMaterial;

void main()
{
    oMaterial = texelFetch(iEdgesMaterial, OWN_TEXEL, 0);
    uint v = OWN_RECORD(iEdgesVE).y;
    if (INVALID(v))
        return;
    float w = texelFetch(iVerticesWeight, texel(NOFLAGS(v)), 0).x;
    if (!(w > 0.0))
        return;
    w = min(w, 1.0);
    vec4 ca, lt;
    vec2 rm;
    DecodeMaterialUnsigned(oMaterial, ca, lt, rm);
    vec4 M = PARAMETERS[2];
    ca = mix(ca, PARAMETERS[0], w * M.xxxy);
    lt = mix(lt, PARAMETERS[1], w * M.zzzw);
    rm = mix(rm, PARAMETERS[3].xy, w * PARAMETERS[3].zw);
    oMaterial = EncodeMaterialUnsigned(ca, lt, rm);
}
