// Material smoothing: each weighted corner mixes its material with the mean of the corners of its
// smoothing sector by the weight, unclamped (a weight above 1 extrapolates); the mixed channels are
// clamped to their fields (0..8191, 0..4095) before packing, so none spills into its neighbours.
// The walk stops after MaxValence steps.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/MaterialUtils.h"
#include ":/shaders/Include/ClayRecords.h"
uniform isampler2D iEdgesVE;
uniform isampler2D iEdgesHFEN;
uniform usampler2D iEdgesMaterial;
uniform sampler2D iVerticesWeight;
uniform int MaxValence;
layout(location = 0) out uvec4 oMaterial;

void main()
{
    uvec4 own = OWN_RECORD(iEdgesHFEN);
    if (INVALID(own.x))
        discard;
    oMaterial = texelFetch(iEdgesMaterial, OWN_TEXEL, 0);
    float w = texelFetch(iVerticesWeight, texel(NOFLAGS(OWN_RECORD(iEdgesVE).y)), 0).x;
    if (!(w > 0.0))
        return;
    vec4 sumCa = vec4(0.0), sumLt = vec4(0.0);
    vec2 sumRm = vec2(0.0);
    int count = 0;
    uint start = NOFLAGS(own.z), e = start;
    for (int step = 0; step < MaxValence; ++step) {
        e = NOFLAGS(recordWords4(iEdgesHFEN, e).w);
        vec4 ca, lt;
        vec2 rm;
        DecodeMaterialUnsigned(texelFetch(iEdgesMaterial, texel(e), 0), ca, lt, rm);
        sumCa += ca;
        sumLt += lt;
        sumRm += rm;
        ++count;
        e = recordWords4(iEdgesHFEN, e).x;
        if (SHARP(e) || NOFLAGS(e) == start)
            break;
    }
    if (count == 0)
        return;
    vec4 ca, lt;
    vec2 rm;
    DecodeMaterialUnsigned(oMaterial, ca, lt, rm);
    float n = float(count);
    ca = clamp(mix(ca, sumCa / n, w), 0.0, 8191.0);
    lt = clamp(mix(lt, sumLt / n, w), 0.0, 8191.0);
    rm = clamp(mix(rm, sumRm / n, w), 0.0, 4095.0);
    oMaterial = EncodeMaterialUnsigned(ca, lt, rm);
}
