// The vertex stage of the box programs: a box about "center" with "half_extents", one instance per
// face. Drawn as a 4-vertex triangle strip per instance it is the closed box; drawn as 4-vertex
// lines per instance, each face gives two opposite edges, twelve in all. Face 2k + side lies at
// -1 or +1 (side 0, 1) along its axis, the axes turned cyclically k times; the x sign follows the
// side so that both faces of a pair wind outwards. Outputs (ShapeVertexOutputs.h) carry the face
// number in the third component.
#define VERTEX_SHADER
#include ":/shaders/Include/ShapeVertexOutputs.h"
uniform vec3 center;
uniform vec3 half_extents;

// The face's own frame turned onto the box axes: k = 0 keeps it, k = 1 and 2 turn it cyclically.
vec3 onAxes(vec3 v, int k)
{
    return k == 0 ? v : (k == 1 ? v.zxy : v.yzx);
}

void main()
{
    float side = float(gl_InstanceID % 2) * 2.0 - 1.0;
    vec3 corner = vec3(float(gl_VertexID % 2) * 2.0 - 1.0, float(gl_VertexID / 2) * 2.0 - 1.0, side);
    corner.x *= side;
    int k = gl_InstanceID / 2;
    gl_Position = ProjectionModelViewMatrix * vec4(onAxes(corner, k) * half_extents + center, 1.0);
#ifndef DEPTH_ONLY
    vComponentPatchFace = ivec3(0, 0, gl_InstanceID);
#endif
#ifndef RENDER_FAST
    vNormal = NormalMatrix * onAxes(vec3(0.0, 0.0, side), k);
#endif
}
