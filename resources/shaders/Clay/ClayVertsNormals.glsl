// The corner normals of the clay: per half-edge texel, the normalised sum of the face normals of
// its smoothing sector, walked from the sector's start half-edge across each next half-edge to its
// twin until a sharp or border reference or the start again (at most MaxValence steps). A zero sum
// gives (0, 0, 0).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/ClayRecords.h"
uniform isampler2D EdgesHFEN;
uniform sampler2D FacesN;
uniform int MaxValence;
layout(location = 0) out vec4 edgeNormal;

void main()
{
    uint e = OWN_RECORD(EdgesHFEN).z;
    if (INVALID(e) || NO_RECORD(e))
        discard;
    uint start = e;
    vec3 sum = vec3(0.0);
    for (int step = 0; step < MaxValence; ++step) {
        uint next = NOFLAGS(recordWords4(EdgesHFEN, e).w);
        uvec4 record = recordWords4(EdgesHFEN, next);
        sum += texelFetch(FacesN, texel(NOFLAGS(record.y)), 0).xyz;
        e = record.x;
        if (SHARP(e) || e == start)
            break;
    }
    edgeNormal = vec4(dot(sum, sum) > 0.0 ? normalize(sum) : vec3(0.0), 0.0);
}
