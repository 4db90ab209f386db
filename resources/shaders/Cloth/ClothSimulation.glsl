// The cloth's simulation pass, one fragment per vertex: the sum of the corrections of its
// constraints, read through its list in "iVertsConstraints" from the entry its start texel names.
// An entry (x, y) names the correction at (|x| - 1, |y| - 1), added for the pair's first end
// (y > 0) and subtracted for its second; the first entry of a list has x < 0, so the list ends at
// the next entry with x <= 0 (the next vertex's list or padding). A vertex without constraints
// (start x < 0) gets none; padding vertices are discarded.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/ClayRecords.h"
uniform isampler2D iVertsInfo;
uniform isampler2D iVertsStartConstraints;
uniform isampler2D iVertsConstraints;
uniform sampler2D iElongations;
layout(location = 0) out vec3 deformation;

void main()
{
    ivec2 own = ivec2(gl_FragCoord.xy);
    if (INVALID(uint(texelFetch(iVertsInfo, own, 0).x)))
        discard;
    deformation = vec3(0.0);
    ivec2 start = texelFetch(iVertsStartConstraints, own, 0).xy;
    if (start.x < 0)
        return;
    ivec2 size = textureSize(iVertsConstraints, 0);
    int end = size.x * size.y;
    for (int index = start.y * size.x + start.x; index < end; ++index) {
        ivec2 entry = texelFetch(iVertsConstraints, ivec2(index % size.x, index / size.x), 0).xy;
        if (index != start.y * size.x + start.x && entry.x <= 0)
            break;
        vec3 e = texelFetch(iElongations, ivec2(abs(entry.x) - 1, abs(entry.y) - 1), 0).xyz;
        deformation += entry.y > 0 ? e : -e;
    }
}
