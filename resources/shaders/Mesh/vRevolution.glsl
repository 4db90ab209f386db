// The vertex stage of the revolution programs: a 2-D profile (distance from the axis, height along
// z) turned about the z axis, drawn as one triangle strip of 68 vertices per profile segment
// (instance). Vertex v is angular step v / 2 at `angle` per step, on profile point
// instance + v % 2; normals are one per point or, with "split_normals", two per segment (start, end).
// Outputs: ShapeVertexOutputs.h, the segment number in the third component.
#define VERTEX_SHADER
#include ":/shaders/Include/ShapeVertexOutputs.h"
uniform vec2  points  [40];
uniform float angle;
#ifndef RENDER_FAST
uniform vec2  normals [40];
uniform int split_normals;
#endif

void main()
{
    int l = gl_InstanceID + gl_VertexID % 2;
    float a = float(gl_VertexID / 2) * angle;
    vec2 around = vec2(cos(a), sin(a));
    vec2 p = points[l];
    gl_Position = ProjectionModelViewMatrix * vec4(around * p.x, p.y, 1.0);
#ifndef DEPTH_ONLY
    vComponentPatchFace = ivec3(0, 0, gl_InstanceID);
#endif
#ifndef RENDER_FAST
    vec2 n = normals[split_normals > 0 ? l + gl_InstanceID : l];
    vNormal = NormalMatrix * vec3(around * n.x, n.y);
#endif
}
