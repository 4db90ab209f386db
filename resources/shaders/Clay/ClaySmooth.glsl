// Smooth: inside the sphere a vertex moves towards the mean of its ring, by (1 - p.p)^2 * amount.
// A smooth vertex averages the neighbours joined by smooth half-edges, a sharp one those joined by
// sharp ones (so a crease is smoothed along itself), and a border vertex also the far end of its
// last border side. Fixed vertices, sharp corners (more than two sharp neighbours) and vertices
// without a ring stay. The walk stops after MaxValence steps. PARAMETERS = (1/r, amount).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform isampler2D EdgesHFE;
uniform isampler2D EdgesVE;
uniform vec2 PARAMETERS;
uniform int MaxValence;
layout(location = 0) out vec3 deformation;

vec3 positionOf(uint v) { return texelFetch(Positions, texel(NOFLAGS(v)), 0).xyz; }

void main()
{
    CLAY_VERTEX(info, x);
    deformation = vec3(0.0);
    vec3 p = (x - center) * PARAMETERS.x;
    if (ANCHOR(info) || NO_RECORD(info) || dot(p, p) >= 1.0)
        return;
    bool sharp = SHARP(info);
    uint start = NOFLAGS(info), e = start, previous = start;
    vec3 sum = vec3(0.0);
    int count = 0;
    bool border = false;
    for (int step = 0; step < MaxValence; ++step) {
        uvec4 edge = recordWords4(EdgesVE, e);
        if (SHARP(edge.x) == sharp) {
            sum += positionOf(edge.x);
            ++count;
        }
        previous = edge.w;
        e = NOFLAGS(recordWord(EdgesHFE, previous));
        if (e == CLAY_NO_RECORD) {
            border = true;
            break;
        }
        if (e == start)
            break;
    }
    if (border) {
        sum += positionOf(recordWords4(EdgesVE, previous).y);
        ++count;
    }
    if (count == 0 || (sharp && count > 2))
        return;
    float b = (1.0 - dot(p, p)) * (1.0 - dot(p, p)) * PARAMETERS.y;
    deformation = b * (sum / float(count) - x);
}
