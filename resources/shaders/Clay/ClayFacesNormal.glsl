// The face normals of the clay: per face texel, the normalised sum of the fan cross products
// (p(i) - p(0)) x (p(i+1) - p(0)) over the face's loop; a zero sum gives (0, 0, 0). The walk stops
// after MaxSides half-edges, so a damaged loop cannot keep it going.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/ClayRecords.h"
uniform sampler2D Positions;
uniform isampler2D FacesE;
uniform isampler2D EdgesVE;
uniform int MaxSides;
layout(location = 0) out vec4 faceNormal;

vec3 positionOf(uint v) { return texelFetch(Positions, texel(NOFLAGS(v)), 0).xyz; }

void main()
{
    uint e = OWN_RECORD(FacesE).x;
    if (INVALID(e))
        discard;
    uvec4 first = recordWords4(EdgesVE, e);
    vec3 p0 = positionOf(first.x);
    vec3 d1 = positionOf(first.y) - p0;
    uint stop = first.z;
    e = first.w;
    vec3 sum = vec3(0.0);
    for (int side = 0; side < MaxSides && e != stop; ++side) {
        uvec4 edge = recordWords4(EdgesVE, e);
        vec3 d2 = positionOf(edge.y) - p0;
        sum += cross(d1, d2);
        d1 = d2;
        e = edge.w;
    }
    faceNormal = vec4(dot(sum, sum) > 0.0 ? normalize(sum) : vec3(0.0), 0.0);
}
